/** A glyph drawn in a 100 × 100 box centred on (50, 50): filled, or outlined with a stroke. */
export interface Glyph {
  path: string;
  outlined: boolean;
}

export const SHAPE_COUNT = 60;
const FAMILIES = 6;

function point(angle: number, radius: number): string {
  const x = 50 + radius * Math.cos(angle);
  const y = 50 + radius * Math.sin(angle);
  return `${x.toFixed(2)} ${y.toFixed(2)}`;
}

/** A closed path through `count` corners, alternating between two radii when they differ. */
function ring(count: number, outer: number, inner: number, turn = 0): string {
  const corners = inner === outer ? count : count * 2;
  const parts = Array.from({ length: corners }, (_, index) => {
    const angle = -Math.PI / 2 + turn + (index * 2 * Math.PI) / corners;
    return (index === 0 ? "M" : "L") + point(angle, index % 2 === 1 && inner !== outer ? inner : outer);
  });
  return `${parts.join(" ")} Z`;
}

function circle(cx: number, cy: number, r: number): string {
  return `M${cx - r} ${cy} a${r} ${r} 0 1 0 ${2 * r} 0 a${r} ${r} 0 1 0 ${-2 * r} 0 Z`;
}

function dots(count: number): string {
  const parts = Array.from({ length: count }, (_, index) => {
    const angle = -Math.PI / 2 + (index * 2 * Math.PI) / count;
    return circle(50 + 34 * Math.cos(angle), 50 + 34 * Math.sin(angle), 11 - count / 2);
  });
  return [...parts, circle(50, 50, 10)].join(" ");
}

/**
 * Shape 1 to 60: six families (polygons, stars, sharp stars, turned outlined
 * polygons, rings of dots, outlined stars) of ten sizes each, from three to
 * twelve corners or points.
 */
export function shapeGlyph(shape: number): Glyph {
  const index = Math.min(Math.max(Math.trunc(shape), 1), SHAPE_COUNT) - 1;
  const family = index % FAMILIES;
  const corners = Math.floor(index / FAMILIES) + 3;
  switch (family) {
    case 0:
      return { path: ring(corners, 48, 48), outlined: false };
    case 1:
      return { path: ring(corners, 50, 26), outlined: false };
    case 2:
      return { path: ring(corners, 50, 14), outlined: false };
    case 3:
      return { path: ring(corners, 44, 44, Math.PI / corners), outlined: true };
    case 4:
      return { path: dots(corners), outlined: false };
    default:
      return { path: ring(corners, 46, 30, Math.PI / corners), outlined: true };
  }
}
