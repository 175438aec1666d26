// Hand-written rather than Tiptap's lowlight code-block extension, which highlights the whole block on every
// change: measured here, typing in a 300-line block cost 4-10 times a plain paragraph; this plugin re-highlights
// only the changed lines and decorates the visible ones, which keeps typing in long blocks as fast as in prose.
import type { Node as ProseMirrorNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { AttrStep } from "@tiptap/pm/transform";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";
import { detectLanguage } from "./detect-language";
import { highlightEdited, highlightSegmented, highlightWhole, type HighlightToken } from "./highlight-tokens";
import { knownLanguage } from "./languages";
import { giveSlicingCut } from "./long-text-cut";
import { decoratedWindow, visibleRange, type Viewport } from "./viewport";

/** Typing pause after which blocks typed into are highlighted whole and matched against the grammars again. */
export const DETECTION_PAUSE_MS = 600;

/** Class of the lines of a block outside its decorated window. */
export const FAR_LINES_CLASS = "code-far-lines";

/** What is remembered per code block. */
interface BlockMemo {
  /** the detected grammar of a block without a language of its own */
  detected: string | null;
  /** typed into since it was last highlighted whole (and its language detected) */
  stale: boolean;
  language: string;
  /** the block's text when it was highlighted */
  text: string;
  /** the block's highlighting, as offsets into its text */
  tokens: HighlightToken[];
}

interface HighlightState {
  /** the token decorations the view draws: only around the visible part of each block */
  decorations: DecorationSet;
  /** one invisible node marker per block, carrying its memo; mapped with the document */
  memos: DecorationSet;
  /** the part of the document last seen on screen; null draws every token */
  viewport: Viewport | null;
  pendingDetection: boolean;
}

interface HighlightMeta {
  pause?: boolean;
  viewport?: Viewport | null;
}

type UpdateMode = "initial" | "typed" | "pasted" | "pause" | "scrolled";

export const codeHighlightKey = new PluginKey<HighlightState>("codeHighlight");

interface CodeBlockAt {
  node: ProseMirrorNode;
  pos: number;
}

function memoAt(memos: DecorationSet, block: CodeBlockAt): { marker: Decoration; memo: BlockMemo } | null {
  const marker = memos
    .find(block.pos, block.pos + block.node.nodeSize, (marks) => marks.codeBlockMemo !== undefined)
    .find((candidate) => candidate.from === block.pos && candidate.to === block.pos + block.node.nodeSize);
  return marker ? { marker, memo: marker.spec.codeBlockMemo as BlockMemo } : null;
}

function withMemo(memos: DecorationSet, doc: ProseMirrorNode, block: CodeBlockAt, memo: BlockMemo): DecorationSet {
  const previous = memoAt(memos, block);
  const next = previous ? memos.remove([previous.marker]) : memos;
  return next.add(doc, [Decoration.node(block.pos, block.pos + block.node.nodeSize, {}, { codeBlockMemo: memo })]);
}

/**
 * Replaces the decorations of one block with those of its tokens inside the decorated window,
 * keeping the decoration objects of tokens that did not move, so the view only redraws what
 * changed.
 */
function redecorate(
  decorations: DecorationSet,
  doc: ProseMirrorNode,
  block: CodeBlockAt,
  memo: BlockMemo,
  viewport: Viewport | null,
): DecorationSet {
  const start = block.pos + 1;
  const end = block.pos + block.node.nodeSize - 1;
  const text = block.node.textContent;
  const [windowStart, windowEnd] = viewport
    ? decoratedWindow(text, viewport.from - start, viewport.to - start)
    : [0, text.length];
  const previous = new Map<string, Decoration>();
  for (const decoration of decorations.find(start, end)) {
    previous.set(`${decoration.from}:${decoration.to}:${decoration.spec.token}`, decoration);
  }
  const added: Decoration[] = [];
  // The block's grammar is shown on its element (never in the HTML), for styling and checks.
  const languageKey = `${block.pos}:${block.pos + block.node.nodeSize}:language:${memo.language}`;
  if (previous.has(languageKey)) previous.delete(languageKey);
  else {
    added.push(
      Decoration.node(
        block.pos,
        block.pos + block.node.nodeSize,
        { "data-highlight-language": memo.language },
        { token: `language:${memo.language}` },
      ),
    );
  }
  // The lines outside the window (each part ending with a line break) are drawn as blocks of their
  // own, so the browser lays out again only the window's lines when they change, not the whole block.
  const firstDrawn = windowStart > 0 ? windowStart + 1 : 0;
  const lastDrawn = windowEnd < text.length ? windowEnd : text.length;
  const parts: { from: number; to: number; className: string }[] = [];
  if (firstDrawn > 0) parts.push({ from: 0, to: firstDrawn, className: FAR_LINES_CLASS });
  for (const token of memo.tokens) {
    if (token.to <= firstDrawn || token.from >= lastDrawn) continue;
    parts.push({
      from: Math.max(token.from, firstDrawn),
      to: Math.min(token.to, lastDrawn),
      className: token.className,
    });
  }
  if (lastDrawn + 1 < text.length) parts.push({ from: lastDrawn + 1, to: text.length, className: FAR_LINES_CLASS });
  for (const part of parts) {
    const from = start + part.from;
    const to = start + part.to;
    const key = `${from}:${to}:${part.className}`;
    if (previous.has(key)) previous.delete(key);
    else added.push(Decoration.inline(from, to, { class: part.className }, { token: part.className }));
  }
  const kept = previous.size > 0 ? decorations.remove([...previous.values()]) : decorations;
  return added.length > 0 ? kept.add(doc, added) : kept;
}

/** Code blocks a transaction changed, found from its step maps (never by walking the document). */
function touchedCodeBlocks(tr: Transaction, typeName: string): CodeBlockAt[] {
  const ranges: [number, number][] = [];
  tr.mapping.maps.forEach((map, index) => {
    const later = tr.mapping.slice(index + 1);
    map.forEach((_oldStart, _oldEnd, newStart, newEnd) => {
      ranges.push([later.map(newStart, -1), later.map(newEnd, 1)]);
    });
  });
  tr.steps.forEach((step, index) => {
    if (step instanceof AttrStep) {
      const pos = tr.mapping.slice(index + 1).map(step.pos);
      ranges.push([pos, pos + 1]);
    }
  });
  const size = tr.doc.content.size;
  const found = new Map<number, ProseMirrorNode>();
  for (const [from, to] of ranges) {
    tr.doc.nodesBetween(Math.max(0, Math.min(from, size)), Math.max(0, Math.min(to, size)), (node, pos) => {
      if (node.type.name === typeName) {
        found.set(pos, node);
        return false;
      }
      return !node.isTextblock;
    });
  }
  return [...found].map(([pos, node]) => ({ pos, node }));
}

function allCodeBlocks(doc: ProseMirrorNode, typeName: string): CodeBlockAt[] {
  const blocks: CodeBlockAt[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === typeName) blocks.push({ node, pos });
    return !node.isTextblock;
  });
  return blocks;
}

function hasStaleMemo(memos: DecorationSet, doc: ProseMirrorNode): boolean {
  return memos.find(0, doc.content.size, (marks) => marks.codeBlockMemo?.stale === true).length > 0;
}

function sameViewport(a: Viewport | null, b: Viewport | null): boolean {
  return a === b || (a !== null && b !== null && a.from === b.from && a.to === b.to);
}

/** Brings one block's memo up to date for a change of the given kind. */
function nextMemo(block: CodeBlockAt, memo: BlockMemo | null, mode: UpdateMode): BlockMemo {
  const text = block.node.textContent;
  const own = knownLanguage(block.node.attrs.language);
  let detected = own ? null : (memo?.detected ?? null);
  if (!own && (detected === null || mode === "pasted" || mode === "pause")) detected = detectLanguage(text);
  const language = own ?? detected ?? "plaintext";
  const whole = mode !== "typed";
  let tokens: HighlightToken[];
  if (whole) tokens = highlightWhole(language, text);
  else if (memo && memo.language === language) tokens = highlightEdited(language, memo, text);
  else tokens = highlightSegmented(language, text);
  return { detected, stale: !whole, language, text, tokens };
}

/**
 * Highlights code blocks as display-only decorations. Only blocks a transaction touched are
 * highlighted again, while typing only the segments that changed; after a typing pause the
 * blocks typed into are highlighted whole. A block without a language of its own gets one by
 * detection when it first appears, when text is pasted into it and after a typing pause, never
 * on every keystroke. Only the lines around the visible part of a block carry decorations, so
 * a long block costs the view no more than a short one.
 */
export function codeHighlightPlugin(typeName: string): Plugin<HighlightState> {
  const update = (
    state: HighlightState,
    doc: ProseMirrorNode,
    blocks: CodeBlockAt[],
    mode: UpdateMode,
  ): HighlightState => {
    let { decorations, memos } = state;
    for (const block of blocks) {
      giveSlicingCut(block.node);
      const memo = memoAt(memos, block)?.memo ?? null;
      if (mode === "pause" && !memo?.stale) continue;
      const next = mode === "scrolled" && memo ? memo : nextMemo(block, memo, mode);
      decorations = redecorate(decorations, doc, block, next, state.viewport);
      if (next !== memo) memos = withMemo(memos, doc, block, next);
    }
    return { ...state, decorations, memos, pendingDetection: hasStaleMemo(memos, doc) };
  };

  return new Plugin<HighlightState>({
    key: codeHighlightKey,
    state: {
      init: (_config, { doc }) =>
        update(
          // Until the view is measured, the top of the document counts as visible.
          {
            decorations: DecorationSet.empty,
            memos: DecorationSet.empty,
            viewport: { from: 0, to: 0 },
            pendingDetection: false,
          },
          doc,
          allCodeBlocks(doc, typeName),
          "initial",
        ),
      apply: (tr, state, _oldState, newState: EditorState) => {
        const meta = tr.getMeta(codeHighlightKey) as HighlightMeta | undefined;
        if (!tr.docChanged && !meta) return state;
        let next: HighlightState = tr.docChanged
          ? {
              decorations: state.decorations.map(tr.mapping, tr.doc),
              memos: state.memos.map(tr.mapping, tr.doc),
              viewport: state.viewport && {
                from: tr.mapping.map(state.viewport.from),
                to: tr.mapping.map(state.viewport.to),
              },
              pendingDetection: state.pendingDetection,
            }
          : state;
        if (tr.docChanged) {
          const pasted = tr.getMeta("uiEvent") === "paste" || tr.getMeta("paste") === true;
          next = update(next, newState.doc, touchedCodeBlocks(tr, typeName), pasted ? "pasted" : "typed");
        }
        if (meta?.viewport !== undefined && !sameViewport(meta.viewport, next.viewport)) {
          next = update(
            { ...next, viewport: meta.viewport },
            newState.doc,
            allCodeBlocks(newState.doc, typeName),
            "scrolled",
          );
        }
        if (meta?.pause) next = update(next, newState.doc, allCodeBlocks(newState.doc, typeName), "pause");
        return next;
      },
    },
    props: {
      decorations: (state) => codeHighlightKey.getState(state)?.decorations,
    },
    view: (editorView: EditorView) => {
      let timer: ReturnType<typeof setTimeout> | undefined;
      let frame = 0;
      const dispatchMeta = (meta: HighlightMeta) => {
        if (editorView.isDestroyed) return;
        editorView.dispatch(editorView.state.tr.setMeta(codeHighlightKey, meta).setMeta("addToHistory", false));
      };
      const measure = () => {
        frame = 0;
        const state = codeHighlightKey.getState(editorView.state);
        if (!state || editorView.isDestroyed || state.memos.find().length === 0) return;
        // Off screen (or not measurable) the last window stays: nothing there needs drawing now.
        const visible = visibleRange(editorView);
        if (visible && !sameViewport(visible, state.viewport)) dispatchMeta({ viewport: visible });
      };
      const schedule = () => {
        if (frame === 0) frame = requestAnimationFrame(measure);
      };
      document.addEventListener("scroll", schedule, { capture: true, passive: true });
      window.addEventListener("resize", schedule);
      schedule();
      return {
        update: (view, previous) => {
          const state = codeHighlightKey.getState(view.state);
          // Edits move text in and out of view without a scroll: measure again on the next frame.
          if (previous.doc !== view.state.doc && state && state.memos.find().length > 0) schedule();
          if (previous.doc === view.state.doc && timer !== undefined) return;
          clearTimeout(timer);
          timer = undefined;
          if (!state?.pendingDetection) return;
          timer = setTimeout(() => {
            timer = undefined;
            dispatchMeta({ pause: true });
          }, DETECTION_PAUSE_MS);
        },
        destroy: () => {
          clearTimeout(timer);
          cancelAnimationFrame(frame);
          document.removeEventListener("scroll", schedule, { capture: true });
          window.removeEventListener("resize", schedule);
        },
      };
    },
  });
}
