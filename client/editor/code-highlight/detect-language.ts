import { detectableLanguages, lowlight } from "./languages";

/** Detection looks at the opening of a block only: it runs every grammar over its input. */
export const DETECTION_LINE_LIMIT = 100;

export function detectionSample(code: string): string {
  let end = -1;
  for (let line = 0; line < DETECTION_LINE_LIMIT; line += 1) {
    end = code.indexOf("\n", end + 1);
    if (end === -1) return code;
  }
  return code.slice(0, end);
}

/** The best-matching grammar for a block without a language of its own. */
export function detectLanguage(code: string): string {
  const sample = detectionSample(code);
  if (sample.trim() === "") return "plaintext";
  const result = lowlight.highlightAuto(sample, { subset: [...detectableLanguages] });
  return result.data?.language ?? "plaintext";
}
