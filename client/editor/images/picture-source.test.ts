import { describe, expect, it } from "vitest";
import { pictureSourceOf } from "./picture-source";

describe("where a stored picture comes from", () => {
  it.each([
    ["data:image/png;base64,iVBORw0KGgo=", "embedded"],
    ["  DATA:Image/JPEG;base64,/9j/", "embedded"],
    ["data:image/gif,GIF89a", "embedded"],
    ["data:image/svg+xml;base64,PHN2Zy8+", "embedded-svg"],
    ["data: Image/SVG+XML ;charset=utf-8,%3Csvg%2F%3E", "embedded-svg"],
    ["data:image/s\tvg+x\nml,<svg/>", "embedded-svg"],
    ["data:image/svg+xml;charset=utf-8;base64,PHN2Zy8+", "embedded-svg"],
    ["data:text/html,<script>", "unusable"],
    ["data:;base64,iVBORw0KGgo=", "unusable"],
    ["data:image%2Fsvg+xml,<svg/>", "unusable"],
    ["data:image/tiff;base64,SUkq", "unusable"],
    ["http://127.0.0.1:9/a.png", "outside"],
    [" HTTPS://intranet.example/a,b.png", "outside"],
    ["/Icon.svg", "unusable"],
    ["pixel.png", "unusable"],
    ["javascript:alert(1)", "unusable"],
    ["blob:tamiro-app://localhost/1", "pasted"],
    ["file:///etc/passwd", "unusable"],
    ["tamiro-app://localhost/Icon.svg", "unusable"],
    ["", "unusable"],
  ])("%s is %s", (src, kind) => {
    expect(pictureSourceOf(src).kind).toBe(kind);
  });

  it("names the host an outside picture would be fetched from", () => {
    const source = pictureSourceOf("https://Intranet.Example:8443/secret.png?x=1");
    expect(source.kind === "outside" && source.address.host).toBe("intranet.example:8443");
  });
});
