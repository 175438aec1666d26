import { describe, expect, it } from "vitest";
import type { HighlightToken } from "./highlight-tokens";
import { classNumber, TokenList } from "./token-list";

/** What an edit of the list must give, on plain arrays. */
function editedModel(tokens: HighlightToken[], kept: number, middle: HighlightToken[], moved: number, delta: number) {
  const after = tokens.slice(moved).map((token) => ({ ...token, from: token.from + delta, to: token.to + delta }));
  return [...tokens.slice(0, kept), ...middle, ...after];
}

const flat = (tokens: HighlightToken[]) => tokens.flatMap((t) => [t.from, t.to, classNumber(t.className)]);

describe("token list", () => {
  it("edits like a plain array across its chunks, edit after edit", () => {
    let model: HighlightToken[] = Array.from({ length: 5000 }, (_, index) => ({
      from: index * 10,
      to: index * 10 + 5,
      className: index % 2 ? "hljs-keyword" : "hljs-string",
    }));
    let list = TokenList.of(model);
    // a seeded walk of edits: at the start, the end, inside chunks and across their borders
    let seed = 7;
    const next = (below: number) => (seed = (seed * 48271) % 2147483647) % below;
    const places = [0, 1023, 1024, 1025, 2047, 4999, 5000];
    for (let round = 0; round < 60; round += 1) {
      const kept = Math.min(model.length, round < places.length ? places[round]! : next(model.length + 1));
      const moved = Math.min(model.length, kept + next(40));
      const delta = next(30) - 10;
      const base = kept > 0 ? model[kept - 1]!.to : 0;
      const middle = Array.from({ length: next(4) }, (_, index) => ({
        from: base + index * 2,
        to: base + index * 2 + 1,
        className: "hljs-number",
      }));
      model = editedModel(model, kept, middle, moved, delta);
      list = list.edited(kept, flat(middle), moved, delta);
      expect(list.length).toBe(model.length);
    }
    expect(list.toArray()).toEqual(model);
    const probe = model[3000]!.to;
    expect(list.firstEndingAfter(probe)).toBe(model.findIndex((token) => token.to > probe));
  });
});
