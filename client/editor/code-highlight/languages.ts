import { common, createLowlight } from "lowlight";

/** The grammars code blocks are highlighted with: the 37 of highlight.js's common set. */
export const lowlight = createLowlight(common);

/** Candidates for automatic detection, in a fixed order. */
export const detectableLanguages: readonly string[] = Object.keys(common).sort();

/** A block's own language, when it names (or aliases) one of the grammars above. */
export function knownLanguage(language: unknown): string | null {
  if (typeof language !== "string" || language === "") return null;
  return lowlight.registered(language) ? language : null;
}
