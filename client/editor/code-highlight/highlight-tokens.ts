import type { ElementContent, Root, RootContent } from "hast";
import { lowlight } from "./languages";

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
