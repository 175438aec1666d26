/** Largest picture file a paste may bring: 5 MiB. */
export const MAX_IMAGE_BYTES = 5 * 1024 * 1024;
export const MAX_DISPLAY_HEIGHT = 600;
export const MIN_DISPLAY_SIZE = 120;
/** No editor is wider than a 4K screen: a stored width beyond it is read as this. */
export const WIDEST_STORED_WIDTH = 4096;
/** At this width or less, the block's actions collapse into one menu button. */
export const ACTIONS_COLLAPSE_WIDTH = 180;

export type ImageRefusal = "type" | "size";

/** Every reason a pasted file is refused; empty when it is accepted. */
export function refusalsOf(file: { type: string; size: number }): ImageRefusal[] {
  const reasons: ImageRefusal[] = [];
  if (!file.type.startsWith("image/")) reasons.push("type");
  if (file.size > MAX_IMAGE_BYTES) reasons.push("size");
  return reasons;
}

export interface Size {
  width: number;
  height: number;
}

/** Widest the picture may be shown: the editor's width, else 600 px at the picture's proportions. */
export function largestWidth(editorWidth: number | null, ratio: number): number {
  if (editorWidth && editorWidth > 0) return editorWidth;
  return MAX_DISPLAY_HEIGHT * ratio;
}

/** The size a picture is shown at, from its natural size and the width stored on its block. */
export function displaySize(natural: Size, storedWidth: number | null, maxWidth: number): Size {
  const ratio = natural.width / natural.height;
  let width = Math.min(storedWidth ?? natural.width, maxWidth);
  if (width / ratio > MAX_DISPLAY_HEIGHT) width = MAX_DISPLAY_HEIGHT * ratio;
  width = Math.max(Math.round(width), MIN_DISPLAY_SIZE);
  return { width, height: Math.max(Math.round(width / ratio), MIN_DISPLAY_SIZE) };
}

/** A stored `width` or `height` attribute as the editor uses it: a positive whole number, at most `largest`. */
export function storedPixels(value: string | null, largest: number): number | null {
  if (value === null) return null;
  const number = Number.parseFloat(value);
  return Number.isFinite(number) && number > 0 ? Math.min(Math.max(Math.round(number), 1), largest) : null;
}

/** The block's size while its picture is not shown: the stored size, kept within what a picture may take. */
export function placeholderSize(storedWidth: number | null, storedHeight: number | null, leastWidth: number): Size {
  const clamp = (value: number, least: number, most: number) => Math.min(Math.max(value, least), most);
  return {
    width: clamp(storedWidth ?? leastWidth, leastWidth, WIDEST_STORED_WIDTH),
    height: clamp(storedHeight ?? MIN_DISPLAY_SIZE, MIN_DISPLAY_SIZE, MAX_DISPLAY_HEIGHT),
  };
}

/**
 * Width while dragging a handle: the picture stays centred, so it grows by twice the pointer's
 * movement away from the centre, in steps of a thousandth of the largest width.
 */
export function resizedSize(
  start: Size,
  movement: number,
  side: "left" | "right",
  maxWidth: number,
  ratio: number,
): Size {
  const outward = side === "right" ? movement : -movement;
  const step = maxWidth / 1000;
  const raw = start.width + 2 * outward;
  const stepped = step > 0 ? Math.round(raw / step) * step : raw;
  const width = Math.round(Math.min(Math.max(stepped, MIN_DISPLAY_SIZE), maxWidth));
  return { width, height: Math.max(Math.round(width / ratio), MIN_DISPLAY_SIZE) };
}
