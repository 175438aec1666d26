import { describe, expect, it } from "vitest";
import {
  highlightCode,
  highlightSegmented,
  highlightWhole,
  segmentStarts,
  type HighlightToken,
} from "./highlight-tokens";

const blockOf = (lines: number) =>
  Array.from({ length: lines }, (_, index) =>
    index % 4 === 0
      ? `function f${index}(a: number): number {`
      : index % 4 === 3
        ? "}"
        : `  return a * ${index}; // note`,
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

  it("keeps a comment that spans segments as the whole-block pass drew it", () => {
    const code = `${blockOf(24)}\n/* opened\n${blockOf(30)}\nclosed */\nconst after = 1;`;
    const whole = highlightWhole("typescript", code);
    const classes = (tokens: HighlightToken[]) => {
      const perCharacter: string[] = Array.from({ length: code.length }, () => "");
      for (const token of tokens) for (let at = token.from; at < token.to; at += 1) perCharacter[at] = token.className;
      return perCharacter;
    };
    expect(classes(highlightSegmented("typescript", code))).toEqual(classes(whole));
    const comment = whole.find(
      (token) => token.className === "hljs-comment" && code.slice(token.from, token.to).startsWith("/* opened"),
    );
    expect(code.slice(comment!.from, comment!.to).endsWith("closed */")).toBe(true);
  });
});
