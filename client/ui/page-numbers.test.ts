import { describe, expect, it } from "vitest";
import { pageNumbers } from "./page-numbers";

const strip = (pageCount: number, current: number) =>
  pageNumbers(pageCount, current)
    .map((item) => (item === "ellipsis" ? "…" : item))
    .join(" ");

describe("page numbers of the strip", () => {
  it.each([
    [0, 1, "1"],
    [1, 1, "1"],
    [7, 1, "1 2 3 4 5 6 7"],
    [7, 4, "1 2 3 4 5 6 7"],
    [7, 7, "1 2 3 4 5 6 7"],
    [8, 1, "1 2 3 4 5 … 8"],
    [8, 4, "1 2 3 4 5 6 … 8"],
    [8, 5, "1 … 3 4 5 6 7 8"],
    [8, 8, "1 … 4 5 6 7 8"],
    [20, 1, "1 2 3 4 5 … 20"],
    [20, 3, "1 2 3 4 5 … 20"],
    [20, 4, "1 2 3 4 5 6 … 20"],
    [20, 10, "1 … 8 9 10 11 12 … 20"],
    [20, 17, "1 … 15 16 17 18 19 20"],
    [20, 18, "1 … 16 17 18 19 20"],
    [20, 20, "1 … 16 17 18 19 20"],
  ])("%i pages, page %i: %s", (pageCount, current, expected) => {
    expect(strip(pageCount, current)).toBe(expected);
  });
});
