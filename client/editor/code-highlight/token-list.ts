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

/**
 * A block's highlighting as one array of numbers: from, to and class number per token, in order
 * and without overlaps. A long block has tens of thousands of tokens; each keystroke copies the
 * ones before the edit and moves the ones after it, which as numbers costs next to nothing and
 * leaves no objects for the garbage collector.
 */
export class TokenList {
  static readonly empty = new TokenList(new Int32Array(0));

  constructor(readonly spans: Int32Array) {}

  static of(tokens: readonly HighlightToken[]): TokenList {
    if (tokens.length === 0) return TokenList.empty;
    const spans = new Int32Array(tokens.length * 3);
    tokens.forEach((token, index) => {
      spans[index * 3] = token.from;
      spans[index * 3 + 1] = token.to;
      spans[index * 3 + 2] = classNumber(token.className);
    });
    return new TokenList(spans);
  }

  get length(): number {
    return this.spans.length / 3;
  }

  from(index: number): number {
    return this.spans[index * 3]!;
  }

  to(index: number): number {
    return this.spans[index * 3 + 1]!;
  }

  className(index: number): string {
    return classNames[this.spans[index * 3 + 2]!]!;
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

  toArray(): HighlightToken[] {
    return Array.from({ length: this.length }, (_, index) => ({
      from: this.from(index),
      to: this.to(index),
      className: this.className(index),
    }));
  }
}
