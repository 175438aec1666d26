import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { randomIcon } from "../random-icon";
import { AVATAR_COLOURS } from "./avatar-colours";
import { SHAPE_COUNT, shapeGlyph } from "./avatar-shapes";
import { avatarArt, ProjectAvatar } from "./ProjectAvatar";

const markup = (icon: string, size: number) =>
  render(<ProjectAvatar icon={icon} size={size} />).container.innerHTML.replace(/(width|height)="\d+"/g, "");

describe("the project avatar", () => {
  it.each(["", "a", "Hx3_k-9ZqLmN0pQrStUvWxYz12345a", "😀 ünïcödé"])(
    "draws %j the same way every time and at every size",
    (icon) => {
      expect(markup(icon, 40)).toBe(markup(icon, 40));
      expect(markup(icon, 120)).toBe(markup(icon, 80));
      expect(avatarArt(icon)).toEqual(avatarArt(icon));
    },
  );

  it("takes colour and shape from one number: twenty tints, sixty shapes", () => {
    const arts = Array.from({ length: 400 }, () => avatarArt(randomIcon()));
    for (const art of arts) expect(art.shape).toBeGreaterThanOrEqual(1);
    const shapes = new Set(arts.map((art) => art.shape));
    const tints = new Set(arts.map((art) => art.background));
    expect(shapes.size).toBeGreaterThan(45);
    expect(tints.size).toBe(20);
    // both come from the same number r: shapes 1–3 go with the first tint, 58–60 with the last
    for (const art of arts) expect(art.background).toBe(AVATAR_COLOURS[Math.floor((art.shape - 1) / 3)]!.background);
  });

  it("has sixty distinct, well-formed glyphs", () => {
    const paths = Array.from({ length: SHAPE_COUNT }, (_, index) => shapeGlyph(index + 1).path);
    expect(new Set(paths).size).toBe(SHAPE_COUNT);
    for (const path of paths) expect(path).not.toMatch(/NaN|Infinity/);
  });
});
