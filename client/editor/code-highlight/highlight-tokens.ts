import type { ElementContent, Root, RootContent } from "hast";
import { lowlight } from "./languages";
import { classNumber, TokenList } from "./token-list";

/** A run of highlighted text, as offsets into the block's text. */
export interface HighlightToken {
  from: number;
  to: number;
  className: string;
}

function walk(
  nodes: (RootContent | ElementContent)[],
  classes: string[],
  offset: number,
  out: HighlightToken[],
): number {
  let position = offset;
  for (const node of nodes) {
    if (node.type === "text") {
      const end = position + node.value.length;
      if (classes.length > 0 && end > position) out.push({ from: position, to: end, className: classes.join(" ") });
      position = end;
    } else if (node.type === "element") {
      const own = node.properties?.className;
      const nested = Array.isArray(own) ? [...classes, ...own.map(String)] : classes;
      position = walk(node.children, nested, position, out);
    }
  }
  return position;
}

export function tokensOf(tree: Root): HighlightToken[] {
  const out: HighlightToken[] = [];
  walk(tree.children, [], 0, out);
  return out;
}

export function highlightCode(language: string, code: string): HighlightToken[] {
  if (language === "plaintext" || code === "") return [];
  return tokensOf(lowlight.highlight(language, code));
}

/** Segments are at least this long, so most constructs stay whole inside one. */
const MIN_SEGMENT_LINES = 20;
const SEGMENT_CACHE_LIMIT = 4000;
const segmentCache = new Map<string, HighlightToken[]>();

/**
 * Offsets where a block's text is cut for typing-time highlighting: before a line that starts
 * at the left margin with something other than a closing bracket, once the segment holds
 * enough lines. Such lines nearly always start a new top-level construct.
 */
export function segmentStarts(code: string): number[] {
  const starts = [0];
  let lineStart = 0;
  let linesInSegment = 0;
  while (lineStart <= code.length) {
    const lineEnd = code.indexOf("\n", lineStart);
    const end = lineEnd === -1 ? code.length : lineEnd;
    if (linesInSegment >= MIN_SEGMENT_LINES && lineStart < end && /[^\s})\]]/.test(code[lineStart] ?? "")) {
      starts.push(lineStart);
      linesInSegment = 0;
    }
    linesInSegment += 1;
    if (lineEnd === -1) break;
    lineStart = lineEnd + 1;
  }
  return starts;
}

/**
 * Highlighting while typing: each segment is highlighted on its own and remembered by its
 * text, so a keystroke costs one segment. A construct spanning segments may be drawn a little
 * off until the whole block is highlighted again after a typing pause.
 */
export function highlightSegmented(language: string, code: string): HighlightToken[] {
  if (language === "plaintext" || code === "") return [];
  const starts = segmentStarts(code);
  const out: HighlightToken[] = [];
  starts.forEach((start, index) => {
    const end = starts[index + 1] ?? code.length;
    const text = code.slice(start, end);
    const key = `${language}\u0000${text}`;
    const tokens = segmentCache.get(key) ?? highlightCode(language, text);
    remember(key, tokens);
    for (const token of tokens)
      out.push({ from: token.from + start, to: token.to + start, className: token.className });
  });
  return out;
}

function remember(key: string, tokens: HighlightToken[]): void {
  segmentCache.delete(key);
  if (segmentCache.size >= SEGMENT_CACHE_LIMIT) {
    const oldest = segmentCache.keys().next().value;
    if (oldest !== undefined) segmentCache.delete(oldest);
  }
  segmentCache.set(key, tokens);
}

/**
 * Highlights the whole block and remembers the result segment by segment, so the first
 * keystroke afterwards highlights only the segment it changes.
 */
export function highlightWhole(language: string, code: string): HighlightToken[] {
  const tokens = highlightCode(language, code);
  if (tokens.length === 0) return tokens;
  const starts = segmentStarts(code);
  let index = 0;
  starts.forEach((start, segment) => {
    const end = starts[segment + 1] ?? code.length;
    const own: HighlightToken[] = [];
    while (index < tokens.length && tokens[index]!.from < end) {
      const token = tokens[index]!;
      own.push({
        from: Math.max(token.from, start) - start,
        to: Math.min(token.to, end) - start,
        className: token.className,
      });
      if (token.to > end) break;
      index += 1;
    }
    remember(`${language}\u0000${code.slice(start, end)}`, own);
  });
  return tokens;
}

/** Lines searched for a top-level line around an edit before the whole block is segmented instead. */
const REGION_SEARCH_LINES = 200;

function startsSegment(code: string, lineStart: number): boolean {
  const first = code[lineStart];
  return first !== undefined && first !== "\n" && /[^\s})\]]/.test(first);
}

/** Start of the nearest line at or before `at` that starts a top-level construct; -1 if none near. */
function regionStart(code: string, at: number): number {
  let lineStart = code.lastIndexOf("\n", at - 1) + 1;
  for (let line = 0; line < REGION_SEARCH_LINES; line += 1) {
    if (lineStart === 0 || startsSegment(code, lineStart)) return lineStart;
    lineStart = code.lastIndexOf("\n", lineStart - 2) + 1;
  }
  return -1;
}

/** Start of the first line after `at` that starts a top-level construct, the end if none; -1 if none near. */
function regionEnd(code: string, at: number): number {
  let lineEnd = code.indexOf("\n", at);
  for (let line = 0; line < REGION_SEARCH_LINES; line += 1) {
    if (lineEnd === -1) return code.length;
    if (startsSegment(code, lineEnd + 1)) return lineEnd + 1;
    lineEnd = code.indexOf("\n", lineEnd + 1);
  }
  return -1;
}

/** Offsets into a block's new text outside of which an edit left the text as it was. */
export interface EditedRange {
  from: number;
  to: number;
}

/**
 * Highlighting while typing, from the block's previous text and tokens: the top-level constructs
 * around the change are highlighted again (as segments, see `highlightSegmented`), the tokens
 * before them are kept and those after them moved. A long block then costs a keystroke about
 * what a short one does. `edited`, when the caller knows it, spares comparing the two texts
 * character by character to find the change.
 */
export function highlightEdited(
  language: string,
  previous: { text: string; tokens: TokenList },
  code: string,
  edited?: EditedRange,
): TokenList {
  if (language === "plaintext" || code === "") return TokenList.empty;
  const old = previous.text;
  const shortest = Math.min(old.length, code.length);
  let prefix = 0;
  let suffix = 0;
  if (edited) {
    prefix = Math.min(edited.from, shortest);
    suffix = Math.max(0, Math.min(code.length - edited.to, shortest - prefix));
  }
  while (prefix < shortest && old.charCodeAt(prefix) === code.charCodeAt(prefix)) prefix += 1;
  while (
    suffix < shortest - prefix &&
    old.charCodeAt(old.length - 1 - suffix) === code.charCodeAt(code.length - 1 - suffix)
  )
    suffix += 1;
  const delta = code.length - old.length;
  const start = regionStart(code, prefix);
  const end = regionEnd(code, code.length - suffix);
  if (start === -1 || end === -1) return TokenList.of(highlightSegmented(language, code));
  // The same text after the region, in the previous text.
  const oldEnd = end - delta;
  const tokens = previous.tokens;
  const kept = tokens.firstEndingAfter(start);
  let moved = tokens.firstEndingAfter(oldEnd);
  const middle: number[] = [];
  // A token running into the region from before keeps its part before it.
  if (kept < tokens.length && tokens.from(kept) < start) {
    middle.push(tokens.from(kept), start, classNumber(tokens.className(kept)));
  }
  for (const token of highlightSegmented(language, code.slice(start, end))) {
    middle.push(token.from + start, token.to + start, classNumber(token.className));
  }
  // One running out of the region keeps its part after it.
  if (moved < tokens.length && tokens.from(moved) < oldEnd) {
    middle.push(oldEnd + delta, tokens.to(moved) + delta, classNumber(tokens.className(moved)));
    moved += 1;
  }
  return tokens.edited(kept, middle, moved, delta);
}
