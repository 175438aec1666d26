import { cn } from "@/ui/cn";
import { AVATAR_COLOURS } from "./avatar-colours";
import { firstRandom } from "./seeded-random";
import { SHAPE_COUNT, shapeGlyph } from "./avatar-shapes";

/** The colour pair and shape an icon text draws; the same text always gives the same picture. */
export function avatarArt(icon: string) {
  const r = firstRandom(icon);
  const colour = AVATAR_COLOURS[Math.floor(r * AVATAR_COLOURS.length)]!;
  const shape = Math.floor(r * SHAPE_COUNT) + 1;
  return { ...colour, shape, glyph: shapeGlyph(shape) };
}

/** A project's picture: a tinted circle with a geometric glyph half its size, drawn from the icon text. */
export function ProjectAvatar({ icon, size, className }: { icon: string; size: number; className?: string }) {
  const { background, ink, shape, glyph } = avatarArt(icon);
  return (
    <svg
      viewBox="0 0 100 100"
      width={size}
      height={size}
      className={cn("shrink-0 rounded-full", className)}
      data-shape={shape}
      aria-hidden="true"
    >
      <circle cx="50" cy="50" r="50" fill={background} />
      <g transform="translate(25 25) scale(0.5)">
        <path
          d={glyph.path}
          fill={glyph.outlined ? "none" : ink}
          stroke={glyph.outlined ? ink : "none"}
          strokeWidth={glyph.outlined ? 8 : 0}
          strokeLinejoin="round"
          fillRule="evenodd"
        />
      </g>
    </svg>
  );
}
