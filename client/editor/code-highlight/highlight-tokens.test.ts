import { describe, expect, it } from "vitest";
import {
  highlightCode,
  highlightEdited,
  highlightSegmented,
  highlightWhole,
  segmentStarts,
  type HighlightToken,
} from "./highlight-tokens";
import { TokenList } from "./token-list";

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

describe("highlighting after an edit", () => {
  it("draws ordinary code as highlighting the whole edited block does, keeping and moving the tokens around the edit", () => {
    let code = blockOf(400);
    let tokens = TokenList.of(highlightSegmented("typescript", code));
    const at = (line: number) => code.split("\n").slice(0, line).join("\n").length;
    const edits: ((text: string) => string)[] = [
      (text) => `${text.slice(0, at(200) - 3)}x + ${text.slice(at(200) - 3)}`,
      (text) => `${text.slice(0, at(150))}\nfunction typed(): string {\n  return "new";\n}${text.slice(at(150))}`,
      (text) => text.slice(0, at(90) - 5) + text.slice(at(130) + 4),
      (text) => `const first = 1;\n${text}`,
      (text) => `${text}\nconst last = "end";`,
      (text) => text.slice(0, at(300)) + text.slice(at(301)),
    ];
    for (const edit of edits) {
      const next = edit(code);
      tokens = highlightEdited("typescript", { text: code, tokens }, next);
      code = next;
      expect(tokens.toArray()).toEqual(highlightCode("typescript", code));
    }
    expect(tokens.toArray().some((token) => code.slice(token.from, token.to) === '"new"')).toBe(true);
    expect(highlightEdited("typescript", { text: code, tokens }, "").toArray()).toEqual([]);
    expect(highlightEdited("typescript", { text: "", tokens: TokenList.empty }, code).toArray()).toEqual(
      highlightCode("typescript", code),
    );
  });

  it("keeps the part before the edit of a comment that the edit's lines continue", () => {
    const code = `${blockOf(24)}\n/* opened\n${blockOf(30)}\nclosed */\nconst after = 1;`;
    const tokens = TokenList.of(highlightWhole("typescript", code));
    const edited = code.lastIndexOf("return a * 13;") + "return a * 1".length;
    const next = `${code.slice(0, edited)}2${code.slice(edited)}`;
    const after = highlightEdited("typescript", { text: code, tokens }, next).toArray();
    after.forEach((token, index) => expect(token.from).toBeGreaterThanOrEqual(after[index - 1]?.to ?? 0));
    const opened = next.indexOf("/* opened");
    const editedLineStart = next.lastIndexOf("\n", edited) + 1;
    const comment = after.find((token) => token.from === opened)!;
    expect(comment.className).toBe("hljs-comment");
    expect(comment.to).toBeGreaterThanOrEqual(next.lastIndexOf("\nfunction", editedLineStart) + 1);
  });
});
