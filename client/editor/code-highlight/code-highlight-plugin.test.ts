import { Editor } from "@tiptap/core";
import StarterKit from "@tiptap/starter-kit";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CodeHighlight } from "../extensions/code-highlight";
import { codeHighlightKey, DETECTION_PAUSE_MS, FAR_LINES_CLASS } from "./code-highlight-plugin";
import * as detection from "./detect-language";

const TYPESCRIPT = Array.from({ length: 8 }, (_, index) =>
  [
    `import type { ApiClient } from "./client${index}";`,
    `export async function loadRequest${index}(client: ApiClient, id: number): Promise<Request> {`,
    `  const response = await client.get<Request>(\`/budget-requests/\${id}\`);`,
    `  if (!response.ok) throw new Error("Unable to load the request");`,
    `  return { ...response.body, amount: response.body.amount ?? null };`,
    `}`,
  ].join("\n"),
).join("\n");

let editor: Editor | undefined;
afterEach(() => {
  editor?.destroy();
  editor = undefined;
  vi.useRealTimers();
});

function create(content: string) {
  editor = new Editor({ element: document.createElement("div"), extensions: [StarterKit, CodeHighlight], content });
  return editor;
}

function decorationsIn(current: Editor) {
  const state = codeHighlightKey.getState(current.state)!;
  return state.decorations.find();
}

function blockLanguages(current: Editor): (string | null)[] {
  return [...current.view.dom.querySelectorAll("pre")].map((pre) => pre.getAttribute("data-highlight-language"));
}

describe("code highlighting", () => {
  it("uses a block's own language, detects the others once, and never writes highlighting into the HTML", () => {
    const current = create(
      `<pre><code class="language-python">def f(): return 1</code></pre><pre><code>${TYPESCRIPT}</code></pre>`,
    );
    expect(blockLanguages(current)).toEqual(["python", "typescript"]);
    expect(
      decorationsIn(current).some((decoration) => (decoration.spec as { token?: string }).token === "hljs-keyword"),
    ).toBe(true);
    expect(current.getHTML()).not.toContain("hljs");
    expect(current.getHTML()).not.toContain("data-highlight-language");
  });

  it("re-highlights only the block typed into and detects its language again only after a pause", () => {
    vi.useFakeTimers();
    const detect = vi.spyOn(detection, "detectLanguage");
    const current = create(
      `<pre><code>${TYPESCRIPT}</code></pre><p>between</p><pre><code class="language-css">a { color: red }</code></pre>`,
    );
    const before = decorationsIn(current);
    const cssDecorations = before.filter((decoration) => decoration.from > current.state.doc.child(0).nodeSize);
    detect.mockClear();

    current.commands.setTextSelection(5);
    for (const letter of "abcdef") current.commands.insertContent(letter);
    expect(detect).not.toHaveBeenCalled();
    // the untouched CSS block keeps its decoration objects (mapped, never rebuilt)
    const after = decorationsIn(current).filter((decoration) => decoration.from > current.state.doc.child(0).nodeSize);
    expect(after.map((decoration) => decoration.spec)).toEqual(cssDecorations.map((decoration) => decoration.spec));

    vi.advanceTimersByTime(DETECTION_PAUSE_MS + 10);
    expect(detect).toHaveBeenCalledTimes(1);
    expect(blockLanguages(current)).toEqual(["typescript", "css"]);
  });

  it("detects at once when text is pasted into a block", () => {
    const detect = vi.spyOn(detection, "detectLanguage");
    const current = create("<pre><code>x</code></pre>");
    detect.mockClear();
    current.view.dispatch(current.state.tr.insertText(TYPESCRIPT, 2).setMeta("uiEvent", "paste"));
    expect(detect).toHaveBeenCalledTimes(1);
    expect(blockLanguages(current)).toEqual(["typescript"]);
  });
});

describe("long blocks", () => {
  function farParts(current: Editor) {
    return [...current.view.dom.querySelectorAll(`pre .${FAR_LINES_CLASS}`)].map(
      (element) => element.textContent ?? "",
    );
  }

  it("sets the lines away from the visible ones apart, whole lines each, around every token drawn", () => {
    const lines = Array.from({ length: 300 }, (_, index) => `const value${index} = "${index}"; // line ${index}`);
    const current = create(`<pre><code class="language-typescript">${lines.join("\n")}</code></pre>`);
    const pre = current.view.dom.querySelector("pre")!;
    const lineStart = (line: number) => 1 + lines.slice(0, line).join("\n").length + (line > 0 ? 1 : 0);
    current.view.dispatch(
      current.state.tr.setMeta(codeHighlightKey, { viewport: { from: lineStart(150), to: lineStart(160) } }),
    );
    const check = () => {
      const text = current.state.doc.child(0).textContent;
      expect(pre.textContent).toBe(text);
      const [before, after] = farParts(current);
      expect(before!.endsWith("\n")).toBe(true);
      expect(text.startsWith(before!)).toBe(true);
      expect(text.endsWith(after!)).toBe(true);
      expect(text.charAt(text.length - after!.length - 1)).toBe("\n");
      // the visible lines and the margin around them are drawn with their tokens, outside the far parts
      const drawn = text.slice(before!.length, text.length - after!.length);
      expect(drawn).toContain("value158");
      expect(drawn).toContain("value160");
      expect(drawn.split("\n").length).toBeLessThan(60);
      for (const token of pre.querySelectorAll("[class^='hljs-']")) {
        expect(token.closest(`.${FAR_LINES_CLASS}`)).toBeNull();
        expect(token.querySelector(`.${FAR_LINES_CLASS}`)).toBeNull();
      }
      expect(pre.querySelectorAll(".hljs-string").length).toBeGreaterThan(20);
    };
    check();
    current.commands.insertContentAt(lineStart(155) + 3, "x\n/* two\nlines */ ");
    check();
    current.commands.insertContentAt(lineStart(150), "start ");
    check();
    current.commands.deleteRange({ from: lineStart(140), to: lineStart(152) });
    check();
  });
});

describe("detection sample", () => {
  it("takes at most the first hundred lines", () => {
    const code = Array.from({ length: 250 }, (_, index) => `line ${index}`).join("\n");
    const sample = detection.detectionSample(code);
    expect(sample.split("\n")).toHaveLength(100);
    expect(detection.detectionSample("a\nb")).toBe("a\nb");
  });
});
