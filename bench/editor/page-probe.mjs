// What the editor benchmark runs inside the page, the same in every engine. Each function is
// sent as its source, so it may use nothing from outside itself.

/**
 * Runs before the page's own scripts: the document to open, and a 5 ms heartbeat whose longest
 * gap, per phase, bounds the longest task the main thread ran (the engines do not all report
 * long tasks themselves).
 */
export function pageStart(value) {
  window.__editorHarness = { value, only: "editable", quiet: true };
  const bench = { phase: "open", last: performance.now(), longest: { open: 0, warmup: 0, typing: 0, pause: 0 } };
  window.__bench = bench;
  setInterval(() => {
    const now = performance.now();
    const gap = now - bench.last;
    bench.last = now;
    if (gap > bench.longest[bench.phase]) bench.longest[bench.phase] = gap;
  }, 5);
}

/**
 * Once the editor has opened and settled, puts the caret at the end of the paragraph numbered
 * `place.paragraph` or of line `place.line` of the first code block, and starts timing keys:
 * each one from its keydown to the end of the work it caused (the editor's update, the change
 * callback, style and layout), read in the task after the key's events. With `floor`, the editor
 * is first replaced by a plain editable element with the same classes and nothing listening,
 * holding the document's own HTML ("document": what the engine itself costs for that document) or
 * a copy of what the editor drew, highlighting and all ("drawn": the engine's cost for the same
 * elements, so what remains is the editor's own work).
 */
export async function prepareTyping(place, floor) {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  let dom = null;
  for (let waited = 0; !(dom && dom.editor); waited += 50) {
    if (waited > 60_000) throw new Error("the editor did not open");
    await sleep(50);
    dom = document.querySelector(".rich-text-content");
  }
  // Opening includes the first highlighting, wherever it runs.
  await sleep(1500);
  const editor = dom.editor;
  let target = null;
  editor.state.doc.descendants((node, pos) => {
    if (target !== null) return false;
    if (
      place.paragraph &&
      node.type.name === "paragraph" &&
      node.textContent.startsWith(`Paragraph ${place.paragraph}:`)
    ) {
      target = pos + 1 + node.content.size;
    }
    if (place.line && node.type.name === "codeBlock") {
      const offset = node.textContent.split("\n").slice(0, place.line).join("\n").length;
      target = pos + 1 + offset;
    }
    return true;
  });
  editor.chain().focus().setTextSelection(target).scrollIntoView().run();
  // Scrolling there redraws the code block's highlighted window.
  await frames();
  await sleep(300);
  const language = document.querySelector("pre")?.getAttribute("data-highlight-language") ?? null;
  let root = dom;
  if (floor) {
    // Where the caret is, as an offset into the text, found again in the copy.
    const selection = window.getSelection();
    const before = document.createRange();
    before.setStart(dom, 0);
    before.setEnd(selection.focusNode, selection.focusOffset);
    const caret = before.toString().length;
    const copy = dom.cloneNode(floor === "drawn");
    if (floor === "document") copy.innerHTML = editor.getHTML();
    const parent = dom.parentNode;
    const next = dom.nextSibling;
    editor.destroy();
    if (dom.isConnected) dom.replaceWith(copy);
    else parent.insertBefore(copy, next);
    copy.setAttribute("contenteditable", "true");
    copy.focus();
    const walker = document.createTreeWalker(copy, NodeFilter.SHOW_TEXT);
    let left = caret;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (left <= node.data.length) {
        window.getSelection().collapse(node, left);
        break;
      }
      left -= node.data.length;
    }
    root = copy;
    await frames();
  }
  window.__keystrokeTimes = [];
  root.addEventListener(
    "keydown",
    () => {
      const start = performance.now();
      setTimeout(() => {
        const selection = window.getSelection();
        if (selection && selection.rangeCount > 0) selection.getRangeAt(0).getBoundingClientRect();
        void document.body.offsetHeight;
        window.__keystrokeTimes.push(performance.now() - start);
      }, 0);
    },
    true,
  );
  window.__bench.phase = "warmup";
  return { language };
}

/** After the warm-up keys: only what follows counts. */
export function beginMeasuring() {
  window.__keystrokeTimes = [];
  window.__bench.phase = "typing";
}

/** After the last key: waits out a typing pause (and what follows it), then reads the figures. */
export async function finishTyping() {
  window.__bench.phase = "pause";
  await new Promise((resolve) => setTimeout(resolve, 2500));
  const root = document.querySelector(".rich-text-content");
  return {
    times: window.__keystrokeTimes,
    longest: window.__bench.longest,
    language: document.querySelector("pre")?.getAttribute("data-highlight-language") ?? null,
    typed: root ? root.textContent.length : 0,
  };
}
