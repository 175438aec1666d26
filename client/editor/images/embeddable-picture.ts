import { readFileAsDataUrl } from "./data-url";
import { mediaTypeEssence, SVG_TYPE } from "./picture-source";
import { svgAsPng } from "./svg-to-png";

/** The data URL a picture is embedded as: SVG pictures become PNG, other pictures stay as they are. */
export async function embeddablePicture(picture: Blob): Promise<string> {
  const isSvg = mediaTypeEssence(picture.type) === SVG_TYPE;
  return readFileAsDataUrl(isSvg ? await svgAsPng(picture) : picture);
}
