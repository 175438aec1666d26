import { describe, expect, it } from "vitest";
import { rowRange } from "./row-range";

describe("the row-count line's numbers", () => {
  it.each([
    [1, 10, 25, "0-10 of 25"],
    [2, 10, 25, "10-20 of 25"],
    [3, 10, 25, "20-25 of 25"],
    [2, 20, 25, "20-25 of 25"],
    [1, 10, 0, "0-0 of 0"],
    [1, 10, undefined, "0-0 of 0"],
    [3, 10, undefined, "0-0 of 0"],
    [5, 10, 25, "25-25 of 25"],
  ])("page %i at %i a page of %s rows reads %s", (current, pageSize, total, expected) => {
    const { first, last, total: shown } = rowRange(current, pageSize, total);
    expect(`${first}-${last} of ${shown}`).toBe(expected);
  });
});
