import { describe, expect, it } from "vitest";
import { highlightCode, highlightSegmented, segmentStarts } from "./highlight-tokens";

const blockOf = (lines: number) =>
  Array.from({ length: lines }, (_, index) =>
    index % 4 === 0 ? `function f${index}(a: number): number {` : index % 4 === 3 ? "}" : `  return a * ${index}; // note`,
  ).join("\n");

describe("segmented highlighting", () => {
  it("cuts long blocks at top-level lines only, never inside short ones", () => {
    expect(segmentStarts(blockOf(10))).toEqual([0]);
    const code = blockOf(100);
    const starts = segmentStarts(code);
    expect(starts.length).toBeGreaterThan(2);
    for (const start of starts.slice(1)) {
      expect(code[start - 1]).toBe("\n");
      expect(code.slice(start).startsWith("function")).toBe(true);
    }
  });

  it("draws ordinary code exactly as highlighting the whole block does", () => {
    const code = blockOf(120);
    expect(highlightSegmented("typescript", code)).toEqual(highlightCode("typescript", code));
    expect(highlightSegmented("plaintext", code)).toEqual([]);
  });
});
