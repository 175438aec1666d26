import { Editor } from "@tiptap/core";
import StarterKit from "@tiptap/starter-kit";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CodeHighlight } from "../extensions/code-highlight";
import { backgroundHighlighter } from "./background-highlighter";
import {
  BACKGROUND_TEXT_LENGTH,
  codeHighlightKey,
  DETECTION_PAUSE_MS,
  FAR_LINES_CLASS,
  tokenOf,
} from "./code-highlight-plugin";
import * as detection from "./detect-language";
import { highlightCode } from "./highlight-tokens";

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
    expect(decorationsIn(current).some((decoration) => tokenOf(decoration) === "hljs-keyword")).toBe(true);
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
  /** The far parts' elements, and the text before them and after them joined up. */
  function farParts(current: Editor) {
    const pre = current.view.dom.querySelector("pre")!;
    const elements = [...pre.querySelectorAll<HTMLElement>(`.${FAR_LINES_CLASS}`)];
    const text = pre.textContent ?? "";
    // Where each part starts in the block's text: the length of the text before it.
    const starts = elements.map((element) => {
      const range = document.createRange();
      range.setStart(pre, 0);
      range.setEndBefore(element);
      return range.toString().length;
    });
    const parts = elements.map((element, index) => ({ element, from: starts[index]!, text: element.textContent! }));
    // the drawn window is the one gap between parts
    const gap = parts.findIndex(
      (part, index) => index > 0 && parts[index - 1]!.from + parts[index - 1]!.text.length < part.from,
    );
    const beforeParts = gap === -1 ? parts : parts.slice(0, gap);
    const afterParts = gap === -1 ? [] : parts.slice(gap);
    return {
      parts,
      before: beforeParts.map((part) => part.text).join(""),
      after: afterParts.map((part) => part.text).join(""),
      text,
    };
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
      const { before, after, parts } = farParts(current);
      for (const part of parts) {
        expect(part.from === 0 || text.charAt(part.from - 1) === "\n").toBe(true);
        expect(part.text.endsWith("\n") || part.from + part.text.length === text.length).toBe(true);
      }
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

describe("far parts", () => {
  it("stay the same elements when the window moves or text is typed away from them", () => {
    const lines = Array.from({ length: 1500 }, (_, index) => `let v${index} = ${index};`);
    const current = create(`<pre><code>${lines.join("\n")}</code></pre>`);
    const lineStart = (line: number) => 1 + lines.slice(0, line).join("\n").length + (line > 0 ? 1 : 0);
    const show = (line: number) =>
      current.view.dispatch(
        current.state.tr.setMeta(codeHighlightKey, { viewport: { from: lineStart(line), to: lineStart(line + 30) } }),
      );
    const farElements = () => [...current.view.dom.querySelectorAll(`pre .${FAR_LINES_CLASS}`)];
    show(700);
    const before = farElements();
    expect(before.length).toBeGreaterThan(4);
    for (const element of before) expect(element.textContent!.split("\n").length).toBeLessThanOrEqual(201);
    show(705);
    current.commands.insertContentAt(lineStart(715), "typed ");
    const after = farElements();
    // only the parts next to the window are drawn again
    expect(before.filter((element) => !after.includes(element)).length).toBeLessThanOrEqual(2);
    expect(current.view.dom.querySelector("pre")!.textContent).toBe(current.state.doc.child(0).textContent);
  });
});

describe("typing", () => {
  it("keeps a block drawn as highlighting it whole would, edit after edit", () => {
    const lines = Array.from({ length: 120 }, (_, index) => `const value${index} = "${index}"; // line ${index}`);
    const current = create(`<pre><code class="language-typescript">${lines.join("\n")}</code></pre>`);
    current.view.dispatch(current.state.tr.setMeta(codeHighlightKey, { viewport: null }));
    const drawn = () =>
      decorationsIn(current)
        .filter((decoration) => tokenOf(decoration)?.startsWith("hljs"))
        .map((decoration) => ({ from: decoration.from - 1, to: decoration.to - 1, className: tokenOf(decoration) }))
        .sort((a, b) => a.from - b.from);
    // (constructs left open across many lines are drawn whole only after a typing pause)
    const edits = [
      () => current.commands.insertContentAt(40, " + opened"),
      () => current.commands.insertContentAt(900, "\nlet typed = 2;\n"),
      () => current.commands.deleteRange({ from: 300, to: 700 }),
      () => current.commands.insertContentAt(1, "/* one */ "),
      () => current.commands.insertContentAt(current.state.doc.content.size - 1, "\nreturn 'end';"),
    ];
    for (const edit of edits) {
      edit();
      expect(drawn()).toEqual(highlightCode("typescript", current.state.doc.child(0).textContent));
    }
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

describe("long blocks highlighted in the background", () => {
  // Over the background threshold: 10 copies of the TypeScript sample.
  const LONG = Array.from({ length: 10 }, () => TYPESCRIPT).join("\n");

  function keywordsIn(current: Editor) {
    return decorationsIn(current).filter((decoration) => tokenOf(decoration) === "hljs-keyword");
  }

  it("open uncoloured, take the background's tokens and language, and drop an answer for text changed since", () => {
    vi.useFakeTimers();
    const background = vi.spyOn(backgroundHighlighter, "highlight");
    const current = create(`<pre><code>${LONG}</code></pre>`);
    const end = current.state.doc.child(0).nodeSize - 1;
    expect(end - 1).toBeGreaterThanOrEqual(BACKGROUND_TEXT_LENGTH);
    expect(background).toHaveBeenCalledTimes(1);
    expect(blockLanguages(current)).toEqual(["plaintext"]);
    expect(keywordsIn(current)).toHaveLength(0);

    // typed into before the answer comes: the answer is for other text and is dropped
    current.commands.insertContentAt(end, " ");
    vi.advanceTimersByTime(1);
    expect(blockLanguages(current)).toEqual(["plaintext"]);
    expect(keywordsIn(current)).toHaveLength(0);

    // the typing pause asks again, and that answer fits
    vi.advanceTimersByTime(DETECTION_PAUSE_MS + 10);
    expect(background).toHaveBeenCalledTimes(2);
    const detected = detection.detectLanguage(current.state.doc.child(0).textContent);
    expect(detected).not.toBe("plaintext");
    expect(blockLanguages(current)).toEqual([detected]);
    expect(keywordsIn(current).length).toBeGreaterThan(0);
    expect(current.getHTML()).not.toContain("hljs");
  });

  it("highlight typed lines here and ask the background only after a pause", () => {
    vi.useFakeTimers();
    const current = create(`<pre><code class="language-typescript">${LONG}</code></pre>`);
    vi.advanceTimersByTime(1);
    const background = vi.spyOn(backgroundHighlighter, "highlight");
    const detect = vi.spyOn(detection, "detectLanguage");
    current.commands.setTextSelection(1);
    for (const word of ["const ", "return "]) current.commands.insertContent(word);
    expect(background).not.toHaveBeenCalled();
    const first = keywordsIn(current)[0]!;
    expect(current.state.doc.textBetween(first.from, first.to)).toBe("const");

    vi.advanceTimersByTime(DETECTION_PAUSE_MS + 10);
    expect(background).toHaveBeenCalledTimes(1);
    expect(detect).not.toHaveBeenCalled();
    expect(blockLanguages(current)).toEqual(["typescript"]);
  });
});
