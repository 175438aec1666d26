import { describe, expect, it } from "vitest";
import { enterTag, removeTag, shownTags } from "./tag-entry";

const six = ["f", "e", "d", "c", "b", "a"];
const projectLimits = { limit: 6, maxLength: 16 };

describe("tag entry", () => {
  it.each([
    ["a new tag goes to the front", ["b", "a"], "c", ["c", "b", "a"], ""],
    ["the text is trimmed", [], "  urgent  ", ["urgent"], ""],
    ["16 characters are enough", [], "x".repeat(16), ["x".repeat(16)], ""],
    ["17 characters stay in the field", ["a"], "x".repeat(17), ["a"], "x".repeat(17)],
    ["an existing tag is not added twice", ["beta", "alpha"], "alpha", ["beta", "alpha"], ""],
    ["comparison is case-sensitive", ["alpha"], "Alpha", ["Alpha", "alpha"], ""],
    ["an empty text adds nothing", ["a"], "   ", ["a"], ""],
    ["a seventh tag is not added", six, "g", six, ""],
  ])("%s", (_name, tags, entry, expectedTags, expectedEntry) => {
    expect(enterTag(tags, entry, projectLimits)).toEqual({ tags: expectedTags, entry: expectedEntry });
  });

  it.each([
    ["a seventh tag", six, "g", ["g", ...six]],
    ["a long text", [], "x".repeat(80), ["x".repeat(80)]],
    ["a tag already there", ["a"], " a ", ["a"]],
  ])("without limits, %s is handled by its text alone", (_name, tags, entry, expectedTags) => {
    expect(enterTag(tags, entry)).toEqual({ tags: expectedTags, entry: "" });
  });

  it("lists tags in the order entered and keeps the newest first in the value", () => {
    let tags: readonly string[] = [];
    for (const entry of ["alpha", "beta", "gamma"]) tags = enterTag(tags, entry, projectLimits).tags;
    expect(tags).toEqual(["gamma", "beta", "alpha"]);
    expect(shownTags(tags)).toEqual(["alpha", "beta", "gamma"]);
  });

  it("removes every entry of a tag and makes room for another", () => {
    expect(removeTag(["a", "b", "a"], "a")).toEqual(["b"]);
    expect(enterTag(removeTag(six, "c"), "g", projectLimits).tags).toEqual(["g", "f", "e", "d", "b", "a"]);
  });
});
