import { onTestFinished } from "vitest";

/**
 * Focusing the editor may scroll the caret into view, which measures a text
 * range: jsdom has no layout for it. Stubs the measures for the running test.
 */
export function stubRangeLayout(): void {
  const range = Range.prototype as Partial<Pick<Range, "getClientRects" | "getBoundingClientRect">>;
  range.getClientRects = () => [] as unknown as DOMRectList;
  range.getBoundingClientRect = () => new DOMRect();
  onTestFinished(() => {
    delete range.getClientRects;
    delete range.getBoundingClientRect;
  });
}
