import { detectLanguage } from "./detect-language";
import { highlightCode } from "./highlight-tokens";
import { classNumber, TokenList } from "./token-list";

/** A whole-block highlighting: with the block's own language, or null to detect one first. */
export interface BlockHighlightRequest {
  id: number;
  language: string | null;
  text: string;
}

export interface BlockHighlight {
  id: number;
  language: string;
  tokens: TokenList;
}

/**
 * A highlighting as it crosses between threads: the tokens as one buffer (from, to, class index)
 * and the classes they name, rather than tens of thousands of objects.
 */
export interface PackedHighlight {
  id: number;
  language: string;
  classes: string[];
  spans: Int32Array;
}

/** Detects the language when asked, then highlights the whole text. */
export function highlightBlock({ id, language, text }: BlockHighlightRequest): PackedHighlight {
  const chosen = language ?? detectLanguage(text);
  const tokens = highlightCode(chosen, text);
  const classes: string[] = [];
  const indexOf = new Map<string, number>();
  const spans = new Int32Array(tokens.length * 3);
  tokens.forEach((token, index) => {
    let classIndex = indexOf.get(token.className);
    if (classIndex === undefined) {
      classIndex = classes.push(token.className) - 1;
      indexOf.set(token.className, classIndex);
    }
    spans[index * 3] = token.from;
    spans[index * 3 + 1] = token.to;
    spans[index * 3 + 2] = classIndex;
  });
  return { id, language: chosen, classes, spans };
}

/** The tokens of a packed highlighting, with this page's class numbers. */
export function unpackHighlight({ id, language, classes, spans }: PackedHighlight): BlockHighlight {
  const numbers = classes.map(classNumber);
  for (let index = 2; index < spans.length; index += 3) spans[index] = numbers[spans[index]!]!;
  return { id, language, tokens: TokenList.ofSpans(spans) };
}
