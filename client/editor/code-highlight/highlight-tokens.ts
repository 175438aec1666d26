import type { ElementContent, Root, RootContent } from "hast";
import { lowlight } from "./languages";

/** A run of highlighted text, as offsets into the block's text. */
export interface HighlightToken {
  from: number;
  to: number;
  className: string;
}

function walk(nodes: (RootContent | ElementContent)[], classes: string[], offset: number, out: HighlightToken[]): number {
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
