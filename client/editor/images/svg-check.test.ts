import { describe, expect, it } from "vitest";
import { svgDrawingProblem } from "./svg-check";

const svg = (body: string, attributes = "") =>
  `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ${attributes}>${body}</svg>`;

/** Ten levels of ten `<use>` each: ten billion rectangles from a few hundred bytes. */
function useBomb(levels = 10): string {
  let defs = '<rect id="l0" width="1" height="1"/>';
  for (let level = 1; level <= levels; level++) {
    const uses = Array.from({ length: 10 }, () => `<use href="#l${level - 1}"/>`).join("");
    defs += `<g id="l${level}">${uses}</g>`;
  }
  return svg(`<defs>${defs}</defs><use href="#l${levels}"/>`);
}

describe("SVG pictures drawn once to become PNG", () => {
  it.each([
    [
      "shapes, text and gradients",
      svg(
        '<rect width="10" height="5" fill="url(#g)"/><text>Hi</text><defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient></defs>',
      ),
    ],
    [
      "an icon that reuses a shape a few times",
      svg('<defs><path id="p" d="M0 0h4"/></defs><use href="#p"/><use xlink:href="#p" x="5"/>'),
    ],
    [
      "an editor's styles and metadata",
      svg(
        '<metadata><x:rdf xmlns:x="urn:x"/></metadata><style>.a{fill:#f00;stroke-width:2}</style><path class="a" style="fill:red;-inkscape-stroke:hairline" d="M0 0"/>',
      ),
    ],
    ["two levels of ten uses", useBomb(2)],
  ])("draws %s", (_case, text) => {
    expect(svgDrawingProblem(text)).toBeNull();
  });

  it.each([
    ["nested uses that multiply a millionfold", useBomb(10), "repeats its shapes"],
    [
      "a use that reaches into metadata",
      svg(`<metadata>${useBomb(6).replace(/<\/?svg[^>]*>/g, "")}</metadata><use href="#l6"/>`),
      "repeats its shapes",
    ],
    ["a reference to itself", svg('<g id="a"><use href="#a"/></g>'), "refers to itself"],
    ["nesting past the limit", svg("<g>".repeat(40) + "</g>".repeat(40)), "nests too deeply"],
    ["entity declarations", '<!DOCTYPE svg [<!ENTITY a "aaaa">]>' + svg("<text>&a;</text>"), "document type"],
    ["a linked style sheet", '<?xml-stylesheet href="data:text/css,*{}"?>' + svg(""), "style sheet"],
    ["filters", svg('<filter id="f"><feGaussianBlur stdDeviation="9"/></filter><rect filter="url(#f)"/>'), "<filter>"],
    ["a filter written as style", svg('<rect style="filter: blur(50px)"/>'), "style property filter"],
    [
      "patterns",
      svg('<pattern id="p" width="0.001" height="0.001"><rect/></pattern><rect fill="url(#p)"/>'),
      "<pattern>",
    ],
    ["a nested picture", svg('<image href="data:image/svg+xml,%3Csvg/%3E"/>'), "<image>"],
    ["a foreign object", svg("<foreignObject><div/></foreignObject>"), "<foreignObject>"],
    ["a use of another file", svg('<use href="other.svg#a"/>'), "outside itself"],
    ["a paint from outside", svg('<rect fill="url(data:image/png;base64,AA)"/>'), "outside itself"],
    ["rules in a style sheet", svg("<style>@import url(#x);</style>"), "rules or escapes"],
    ["escapes in a style sheet", svg("<style>a{fill:\\75 rl(x)}</style>"), "rules or escapes"],
    ["animations", svg('<use href="#a"><set attributeName="href" to="#b"/></use>'), "<set>"],
    ["scripts", svg("<script>while(1);</script>"), "<script>"],
    ["text that is no SVG", "<html><body/></html>", "not an SVG picture"],
    ["broken markup", svg("<g>"), "not"],
  ])("refuses %s", (_case, text, reason) => {
    expect(svgDrawingProblem(text)).toContain(reason);
  });
});
