import { svgDrawingProblem } from "./svg-check";

/** Longest side of the PNG an SVG picture becomes. */
export const LONGEST_CONVERTED_SIDE = 2048;
const DEFAULT_SIZE = { width: 300, height: 150 };

/** An SVG picture that is not turned into PNG, and why. */
export class SvgRefusedError extends Error {}

/** The PNG size for a picture whose own size is `width` by `height` (0 when it has none). */
export function convertedSize(width: number, height: number): { width: number; height: number } {
  const own = width > 0 && height > 0 ? { width, height } : DEFAULT_SIZE;
  const scale = Math.min(1, LONGEST_CONVERTED_SIDE / Math.max(own.width, own.height));
  return {
    width: Math.max(1, Math.round(own.width * scale)),
    height: Math.max(1, Math.round(own.height * scale)),
  };
}

/**
 * The SVG picture drawn once into a PNG, after `svgDrawingProblem` found it a plain drawing;
 * descriptions then carry only raster pictures, which the window draws in bounded time.
 */
export async function svgAsPng(svg: Blob): Promise<Blob> {
  const text = await svg.text();
  const problem = svgDrawingProblem(text);
  if (problem) throw new SvgRefusedError(`This SVG picture is not added: ${problem}`);
  const address = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
  try {
    const image = new Image();
    image.src = address;
    await image.decode();
    const size = convertedSize(image.naturalWidth, image.naturalHeight);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("The picture could not be drawn");
    context.drawImage(image, 0, 0, size.width, size.height);
    return await new Promise<Blob>((resolve, reject) =>
      canvas.toBlob((png) => (png ? resolve(png) : reject(new Error("The picture could not be drawn"))), "image/png"),
    );
  } finally {
    URL.revokeObjectURL(address);
  }
}
