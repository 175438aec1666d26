import type { HighlightToken } from "./highlight-tokens";

// Class names are numbered once per page, so a token is three numbers.
const classNames: string[] = [];
const classNumbers = new Map<string, number>();

export function classNumber(className: string): number {
  let number = classNumbers.get(className);
  if (number === undefined) {
    number = classNames.push(className) - 1;
    classNumbers.set(className, number);
  }
  return number;
}

/** Tokens per chunk: an edit copies about this many, however long the block. */
const CHUNK_TOKENS = 1024;

/** A run of tokens: from, to and class number each; `shift` is added to both offsets. */
interface Chunk {
  spans: Int32Array;
  shift: number;
}

function chunksOf(spans: Int32Array, shift = 0): Chunk[] {
  const chunks: Chunk[] = [];
  for (let at = 0; at < spans.length; at += CHUNK_TOKENS * 3) {
    chunks.push({ spans: spans.subarray(at, Math.min(spans.length, at + CHUNK_TOKENS * 3)), shift });
  }
  return chunks;
}

/**
 * A block's highlighting: its tokens in order and without overlaps, as numbers in chunks. A long
 * block has tens of thousands of tokens; an edit builds the chunk it falls in again, keeps the
 * chunks before it and moves those after it by changing their shift alone, so a keystroke neither
 * copies every token nor leaves objects for the garbage collector.
 */
export class TokenList {
  static readonly empty = new TokenList([]);

  readonly length: number;
  /** index of each chunk's first token */
  private readonly firsts: number[];

  private constructor(private readonly chunks: readonly Chunk[]) {
    this.firsts = [];
    let count = 0;
    for (const chunk of chunks) {
      this.firsts.push(count);
      count += chunk.spans.length / 3;
    }
    this.length = count;
  }

  static of(tokens: readonly HighlightToken[]): TokenList {
    const spans = new Int32Array(tokens.length * 3);
    tokens.forEach((token, index) => {
      spans[index * 3] = token.from;
      spans[index * 3 + 1] = token.to;
      spans[index * 3 + 2] = classNumber(token.className);
    });
    return TokenList.ofSpans(spans);
  }

  /** From numbers laid out as from, to and class number per token. */
  static ofSpans(spans: Int32Array): TokenList {
    return spans.length === 0 ? TokenList.empty : new TokenList(chunksOf(spans));
  }

  from(index: number): number {
    const [chunk, at] = this.locate(index);
    return chunk.spans[at]! + chunk.shift;
  }

  to(index: number): number {
    const [chunk, at] = this.locate(index);
    return chunk.spans[at + 1]! + chunk.shift;
  }

  className(index: number): string {
    const [chunk, at] = this.locate(index);
    return classNames[chunk.spans[at + 2]!]!;
  }

  /** Index of the first token ending after `offset`; `length` if none does. */
  firstEndingAfter(offset: number): number {
    let low = 0;
    let high = this.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (this.to(middle) <= offset) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  /**
   * This list after an edit: the tokens before index `kept` stay, `middle` (from, to and class
   * number each, offsets final) follows, then the tokens from index `moved` on, moved by `delta`.
   */
  edited(kept: number, middle: readonly number[], moved: number, delta: number): TokenList {
    const chunks: Chunk[] = [];
    // Whole chunks before the edit stay as they are; the rest of the one it begins in is built anew.
    const [headChunk, headAt, headIndex] = kept < this.length ? this.locateChunk(kept) : [null, 0, this.chunks.length];
    chunks.push(...this.chunks.slice(0, headIndex));
    const rebuilt: number[] = [];
    if (headChunk) {
      for (let at = 0; at < headAt; at += 3) {
        rebuilt.push(
          headChunk.spans[at]! + headChunk.shift,
          headChunk.spans[at + 1]! + headChunk.shift,
          headChunk.spans[at + 2]!,
        );
      }
    }
    rebuilt.push(...middle);
    // The chunk the moved tokens begin in joins the rebuilt one; whole chunks after it only move.
    let tailIndex = this.chunks.length;
    if (moved < this.length) {
      const [tailChunk, tailAt, index] = this.locateChunk(moved);
      const shift = tailChunk.shift + delta;
      for (let at = tailAt; at < tailChunk.spans.length; at += 3) {
        rebuilt.push(tailChunk.spans[at]! + shift, tailChunk.spans[at + 1]! + shift, tailChunk.spans[at + 2]!);
      }
      tailIndex = index + 1;
    }
    chunks.push(...chunksOf(Int32Array.from(rebuilt)));
    for (let index = tailIndex; index < this.chunks.length; index += 1) {
      const chunk = this.chunks[index]!;
      chunks.push(delta === 0 ? chunk : { spans: chunk.spans, shift: chunk.shift + delta });
    }
    return chunks.length === 0 ? TokenList.empty : new TokenList(chunks);
  }

  toArray(): HighlightToken[] {
    return Array.from({ length: this.length }, (_, index) => ({
      from: this.from(index),
      to: this.to(index),
      className: this.className(index),
    }));
  }

  /** The chunk holding token `index`, where in its numbers the token starts, and the chunk's index. */
  private locateChunk(index: number): [Chunk, number, number] {
    let low = 0;
    let high = this.firsts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >>> 1;
      if (this.firsts[middle]! <= index) low = middle;
      else high = middle - 1;
    }
    return [this.chunks[low]!, (index - this.firsts[low]!) * 3, low];
  }

  private locate(index: number): [Chunk, number] {
    const [chunk, at] = this.locateChunk(index);
    return [chunk, at];
  }
}
