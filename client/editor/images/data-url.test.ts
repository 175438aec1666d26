import { describe, expect, it } from "vitest";
import { imageBlobOf, isDataUrl, isWebAddress, mediaSubtype } from "./data-url";
import { downloadFileName } from "./image-actions";

describe("data URLs", () => {
  it("decodes the type and bytes of base64 and plain data URLs", async () => {
    const png = await imageBlobOf("data:image/png;base64,iVBORw0=");
    expect(png.type).toBe("image/png");
    expect([...new Uint8Array(await png.arrayBuffer())]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d]);
    const svg = await imageBlobOf("data:image/svg+xml;charset=utf-8,%3Csvg%2F%3E");
    expect(mediaSubtype(svg.type)).toBe("svg+xml");
    expect(await svg.text()).toBe("<svg/>");
    await expect(imageBlobOf("data:image/png;base64")).rejects.toThrow();
  });

  it("tells data URLs from web addresses", () => {
    expect([isDataUrl("DATA:image/png;base64,AA"), isDataUrl("https://x/a.png")]).toEqual([true, false]);
    expect([isWebAddress("https://x/a.png"), isWebAddress("http://x"), isWebAddress("data:image/png,")]).toEqual([
      true,
      true,
      false,
    ]);
  });

  it("names downloads after the alt text or image, and the media subtype", () => {
    expect(downloadFileName("", "image/png")).toBe("image.png");
    expect(downloadFileName(null, "image/jpeg")).toBe("image.jpeg");
    expect(downloadFileName("chart", "image/webp")).toBe("chart.webp");
    expect(mediaSubtype("image/svg+xml; charset=utf-8")).toBe("svg+xml");
  });
});
