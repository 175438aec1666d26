/**
 * Decides whether an SVG picture may be drawn once, to turn it into PNG. An SVG picture is a
 * program for the engine: `<use>` chains multiply their shapes, and filters, patterns, markers,
 * nested pictures and style sheets can each ask for unbounded work on the page's thread. Only
 * plain drawings are let through: a known set of elements and style properties, references
 * inside the picture only, and a bounded number of shapes once every reference is followed.
 */

const SVG_NAMESPACE = "http://www.w3.org/2000/svg";

/** Shapes and groups drawn once every `<use>` and `url(#…)` reference is followed. */
export const MOST_DRAWN_SVG_ELEMENTS = 10_000;
/** Nesting, references followed included: each level may be a layer of its own. */
export const DEEPEST_SVG_NESTING = 32;

const DRAWING_ELEMENTS = new Set([
  "svg",
  "g",
  "defs",
  "symbol",
  "use",
  "switch",
  "a",
  "path",
  "rect",
  "circle",
  "ellipse",
  "line",
  "polyline",
  "polygon",
  "text",
  "tspan",
  "textPath",
  "linearGradient",
  "radialGradient",
  "stop",
  "clipPath",
  "mask",
  "style",
]);

/** Never drawn themselves; what they hold can still be reached by a reference. */
const INERT_ELEMENTS = new Set(["title", "desc", "metadata"]);

const STYLE_PROPERTIES = new Set([
  "fill",
  "fill-opacity",
  "fill-rule",
  "stroke",
  "stroke-width",
  "stroke-opacity",
  "stroke-linecap",
  "stroke-linejoin",
  "stroke-miterlimit",
  "stroke-dasharray",
  "stroke-dashoffset",
  "opacity",
  "color",
  "display",
  "visibility",
  "overflow",
  "clip-path",
  "clip-rule",
  "mask",
  "stop-color",
  "stop-opacity",
  "font",
  "font-family",
  "font-size",
  "font-style",
  "font-weight",
  "font-variant",
  "font-stretch",
  "line-height",
  "letter-spacing",
  "word-spacing",
  "text-anchor",
  "text-decoration",
  "text-rendering",
  "dominant-baseline",
  "alignment-baseline",
  "baseline-shift",
  "writing-mode",
  "direction",
  "white-space",
  "shape-rendering",
  "color-interpolation",
  "vector-effect",
  "paint-order",
  "transform",
  "transform-origin",
  "enable-background",
]);

const LOCAL_REFERENCE = /^#([^\s#]+)$/;

class Refused extends Error {}

/** `url(#id)` targets of a value; any other `url(…)` is refused. */
function urlReferences(value: string): string[] {
  const targets: string[] = [];
  for (const match of value.matchAll(/url\(\s*(['"]?)(.*?)\1\s*\)/gi)) {
    const local = LOCAL_REFERENCE.exec(match[2] ?? "");
    if (!local) throw new Refused("it refers to something outside itself");
    targets.push(local[1]!);
  }
  if (/url\(/i.test(value.replace(/url\(\s*(['"]?)(.*?)\1\s*\)/gi, "")))
    throw new Refused("it has an unreadable url()");
  return targets;
}

/** Declarations of a style attribute or sheet: known properties only, no rules, no escapes. */
function checkStyle(css: string): string[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  if (/[@\\]/.test(text)) throw new Refused("its style sheet has rules or escapes");
  const declarations = text.includes("{")
    ? text.split("}").flatMap((rule) => (rule.includes("{") ? rule.slice(rule.indexOf("{") + 1).split(";") : []))
    : text.split(";");
  for (const declaration of declarations) {
    const property = declaration.split(":")[0]!.trim().toLowerCase();
    if (property && !STYLE_PROPERTIES.has(property) && !property.startsWith("-inkscape-")) {
      throw new Refused(`it uses the style property ${property}`);
    }
  }
  return urlReferences(text);
}

function referencesOf(element: Element): string[] {
  const targets: string[] = [];
  for (const attribute of Array.from(element.attributes)) {
    const name = attribute.localName;
    if (name === "filter") throw new Refused("it uses filters");
    if (name === "href") {
      if (element.localName === "a") continue;
      const local = LOCAL_REFERENCE.exec(attribute.value.trim());
      if (!local) throw new Refused("it refers to something outside itself");
      targets.push(local[1]!);
    } else if (name === "style") {
      targets.push(...checkStyle(attribute.value));
    } else {
      targets.push(...urlReferences(attribute.value));
    }
  }
  if (element.localName === "style") targets.push(...checkStyle(element.textContent ?? ""));
  return targets;
}

interface Weight {
  drawn: number;
  depth: number;
}

/**
 * Why the SVG text may not be drawn, or null when it is a plain drawing. Parsing is linear
 * and draws nothing; declarations (entities) are refused before parsing.
 */
export function svgDrawingProblem(text: string): string | null {
  try {
    if (/<!(DOCTYPE|ENTITY)/i.test(text)) throw new Refused("it declares a document type");
    const parsed = new DOMParser().parseFromString(text, "image/svg+xml");
    const root = parsed.documentElement;
    if (root.localName !== "svg" || root.namespaceURI !== SVG_NAMESPACE) throw new Refused("it is not an SVG picture");
    if (parsed.getElementsByTagName("parsererror").length > 0) throw new Refused("it is not well-formed");

    for (const node of Array.from(parsed.childNodes)) {
      if (node.nodeType === Node.PROCESSING_INSTRUCTION_NODE) throw new Refused("it links a style sheet");
    }

    // Every element is read, drawn or not: a reference may reach into any of them.
    const byId = new Map<string, Element>();
    const references = new Map<Element, string[]>();
    let count = 0;
    const visit = (element: Element, depth: number) => {
      if (++count > MOST_DRAWN_SVG_ELEMENTS) throw new Refused("it has too many elements");
      if (depth > DEEPEST_SVG_NESTING) throw new Refused("it nests too deeply");
      const drawing = element.namespaceURI === SVG_NAMESPACE;
      if (drawing && !DRAWING_ELEMENTS.has(element.localName) && !INERT_ELEMENTS.has(element.localName)) {
        throw new Refused(`it uses <${element.localName}>`);
      }
      if (element.id && !byId.has(element.id)) byId.set(element.id, element);
      references.set(element, drawing ? referencesOf(element) : []);
      for (const child of Array.from(element.children)) visit(child, depth + 1);
    };
    visit(root, 1);

    // What each element costs once drawn: itself, its children and what it refers to.
    const weights = new Map<Element, Weight>();
    const open = new Set<Element>();
    const weigh = (element: Element): Weight => {
      const known = weights.get(element);
      if (known) return known;
      if (open.has(element)) throw new Refused("it refers to itself");
      open.add(element);
      // The elements being weighed are a chain of nesting and references: stop at the limit.
      if (open.size > DEEPEST_SVG_NESTING) throw new Refused("it nests too deeply");
      const parts = [
        ...Array.from(element.children),
        ...(references.get(element) ?? []).flatMap((id) => byId.get(id) ?? []),
      ].map(weigh);
      const weight = {
        drawn: parts.reduce((sum, part) => sum + part.drawn, 1),
        depth: parts.reduce((deepest, part) => Math.max(deepest, part.depth), 0) + 1,
      };
      if (weight.drawn > MOST_DRAWN_SVG_ELEMENTS) throw new Refused("it repeats its shapes too often");
      if (weight.depth > DEEPEST_SVG_NESTING) throw new Refused("it nests too deeply");
      open.delete(element);
      weights.set(element, weight);
      return weight;
    };
    weigh(root);
    return null;
  } catch (error) {
    if (error instanceof Refused) return error.message;
    throw error;
  }
}
