import { describe, expect, it } from "vitest";
import { Initials } from "./initials";

describe("Initials", () => {
  it.each([
    ["Ada Lovelace", "AL"],
    ["ada lovelace", "AL"],
    ["Ada ", "A"],
    ["Ada", "A"],
    ["", ""],
    [" ", ""],
    ["Ada  Lovelace", "AL"],
    ["Jean Luc Picard", "JLP"],
    ["élodie ñúñez", "ÉÑ"],
    ["😀 Smile", "😀S"],
  ])("%j gives %j", (name, initials) => {
    expect(Initials(name)).toBe(initials);
  });
});
