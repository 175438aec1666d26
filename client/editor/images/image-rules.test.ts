import { describe, expect, it } from "vitest";
import { displaySize, largestWidth, MAX_IMAGE_BYTES, refusalsOf, resizedSize } from "./image-rules";

describe("pasted file checks", () => {
  it.each([
    [{ type: "image/png", size: MAX_IMAGE_BYTES }, []],
    [{ type: "image/svg+xml", size: 10 }, []],
    [{ type: "image/png", size: MAX_IMAGE_BYTES + 1 }, ["size"]],
    [{ type: "application/pdf", size: 10 }, ["type"]],
    [{ type: "", size: MAX_IMAGE_BYTES + 1 }, ["type", "size"]],
    [{ type: "text/image/png", size: 1 }, ["type"]],
  ])("%o is refused for %o", (file, reasons) => {
    expect(refusalsOf(file)).toEqual(reasons);
  });
});

describe("display size", () => {
  it.each([
    // natural, stored width, largest width → shown
    [{ width: 100, height: 100 }, null, 700, { width: 120, height: 120 }],
    [{ width: 400, height: 200 }, null, 700, { width: 400, height: 200 }],
    [{ width: 400, height: 200 }, 300, 700, { width: 300, height: 150 }],
    [{ width: 2000, height: 1000 }, null, 700, { width: 700, height: 350 }],
    [{ width: 500, height: 2000 }, null, 700, { width: 150, height: 600 }],
    [{ width: 600, height: 60 }, null, 700, { width: 600, height: 120 }],
  ])("%o stored %s within %i is shown at %o", (natural, stored, max, shown) => {
    expect(displaySize(natural, stored, max)).toEqual(shown);
  });

  it("falls back to 600 pixels at the picture's proportions when the editor cannot be measured", () => {
    expect(largestWidth(null, 2)).toBe(1200);
    expect(largestWidth(0, 0.5)).toBe(300);
    expect(largestWidth(640, 2)).toBe(640);
  });
});

describe("resizing", () => {
  const start = { width: 400, height: 200 };
  it.each([
    ["right", 50, 500],
    ["left", -50, 500],
    ["right", -50, 300],
    ["left", 50, 300],
    ["right", 1000, 1000],
    ["right", -1000, 120],
  ] as const)("moving the %s handle by %i gives %i pixels", (side, movement, width) => {
    const size = resizedSize(start, movement, side, 1000, 2);
    expect(size.width).toBe(width);
    expect(size.height).toBe(Math.max(120, Math.round(width / 2)));
  });

  it("moves in steps of a thousandth of the largest width", () => {
    expect(resizedSize(start, 1, "right", 5000, 2).width).toBe(400);
    expect(resizedSize(start, 2, "right", 5000, 2).width).toBe(405);
  });
});
