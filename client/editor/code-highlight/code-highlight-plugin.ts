// Hand-written rather than Tiptap's lowlight code-block extension, which highlights the whole block on every
// change: measured here, typing in a 300-line block cost 4-10 times a plain paragraph; this plugin re-highlights
// only the changed lines and decorates the visible ones, which keeps typing in long blocks as fast as in prose.
// Long blocks are highlighted whole (and their language detected) in a worker, never on the main thread.
import type { Node as ProseMirrorNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { AttrStep } from "@tiptap/pm/transform";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";
import { backgroundHighlighter, nextRequestId } from "./background-highlighter";
import type { BlockHighlight, BlockHighlightRequest } from "./block-highlight";
import { detectLanguage } from "./detect-language";
import { highlightEdited, highlightSegmented, highlightWhole, type EditedRange } from "./highlight-tokens";
import { knownLanguage } from "./languages";
import { giveSlicingCut } from "./long-text-cut";
import { TokenList } from "./token-list";
import { decoratedWindow, visibleRange, type Viewport } from "./viewport";

/** Typing pause after which blocks typed into are highlighted whole and matched against the grammars again. */
export const DETECTION_PAUSE_MS = 600;

/**
 * Blocks at least this long (about 500 lines) are highlighted whole, and their language detected, in
 * the background: a whole pass over this much code, detection included, already takes some 45 ms of
 * the page's thread in Chromium, and more in WebKit.
 */
export const BACKGROUND_TEXT_LENGTH = 20_000;

/** Rest after an edit before the visible part is measured again; the margin lines cover it meanwhile. */
const EDIT_MEASURE_DELAY_MS = 150;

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
  tokens: TokenList;
  /** the background highlighting this text waits for; 0 when none (a later change drops its answer) */
  waiting: number;
}

interface HighlightState {
  /** the token decorations the view draws: only around the visible part of each block */
  decorations: DecorationSet;
  /** one invisible node marker per block, carrying its memo; mapped with the document */
  memos: DecorationSet;
  /** the part of the document last seen on screen; null draws every token */
  viewport: Viewport | null;
  pendingDetection: boolean;
  /** background highlightings this transaction asked for, sent by the plugin's view */
  outbox: BlockHighlightRequest[];
}

interface HighlightMeta {
  pause?: boolean;
  viewport?: Viewport | null;
  highlighted?: BlockHighlight;
}

type UpdateMode = "initial" | "typed" | "pasted" | "pause" | "scrolled";

export const codeHighlightKey = new PluginKey<HighlightState>("codeHighlight");

interface CodeBlockAt {
  node: ProseMirrorNode;
  pos: number;
  /** offsets into the block's text outside of which a transaction left it as it was */
  changed?: EditedRange;
}

/** What this plugin notes on its decorations (ProseMirror keeps it as the decoration's own field). */
interface DecorationNote {
  /** a token's class, "language:…" for the block's language, or the far lines' class */
  token?: string;
  codeBlockMemo?: BlockMemo;
}

const noteOf = (decoration: Decoration) => decoration.spec as DecorationNote;

/** What a decoration of this plugin draws: a token's class, the block's language or a far part. */
export const tokenOf = (decoration: Decoration) => noteOf(decoration).token;

function memoAt(memos: DecorationSet, block: CodeBlockAt): { marker: Decoration; memo: BlockMemo } | null {
  const marker = memos
    .find(block.pos, block.pos + block.node.nodeSize, (marks) => marks.codeBlockMemo !== undefined)
    .find((candidate) => candidate.from === block.pos && candidate.to === block.pos + block.node.nodeSize);
  return marker ? { marker, memo: noteOf(marker).codeBlockMemo! } : null;
}

function withMemo(memos: DecorationSet, doc: ProseMirrorNode, block: CodeBlockAt, memo: BlockMemo): DecorationSet {
  const previous = memoAt(memos, block);
  const next = previous ? memos.remove([previous.marker]) : memos;
  return next.add(doc, [Decoration.node(block.pos, block.pos + block.node.nodeSize, {}, { codeBlockMemo: memo })]);
}

/** Lines per far part: moving the window or an edit away from it redraws a few hundred lines, not all. */
const FAR_PART_LINES = 200;

/**
 * The far parts covering `from` to `to` of a block's text (both at line starts, or the text's
 * end): the parts drawn before that still lie inside and hold whole lines are kept as they are,
 * the rest is cut into runs of `FAR_PART_LINES` lines.
 */
function farParts(text: string, from: number, to: number, drawn: [number, number][]): [number, number][] {
  const parts: [number, number][] = [];
  let at = from;
  const cut = (until: number) => {
    while (at < until) {
      let end = at;
      for (let line = 0; line < FAR_PART_LINES && end < until; line += 1) {
        const lineEnd = text.indexOf("\n", end);
        end = lineEnd === -1 || lineEnd + 1 > until ? until : lineEnd + 1;
      }
      parts.push([at, end]);
      at = end;
    }
  };
  const lineStart = (offset: number) => offset === 0 || offset === text.length || text.charCodeAt(offset - 1) === 10;
  for (const [partFrom, partTo] of drawn) {
    if (partFrom < at || partTo > to || partFrom >= partTo || !lineStart(partFrom) || !lineStart(partTo)) continue;
    cut(partFrom);
    parts.push([partFrom, partTo]);
    at = partTo;
  }
  cut(to);
  return parts;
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
    previous.set(`${decoration.from}:${decoration.to}:${tokenOf(decoration)}`, decoration);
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
  const farBefore: [number, number][] = [];
  for (const decoration of previous.values()) {
    if (tokenOf(decoration) === FAR_LINES_CLASS) farBefore.push([decoration.from - start, decoration.to - start]);
  }
  farBefore.sort((a, b) => a[0] - b[0]);
  const far = (from: number, to: number) => {
    for (const [partFrom, partTo] of farParts(text, from, to, farBefore)) {
      parts.push({ from: partFrom, to: partTo, className: FAR_LINES_CLASS });
    }
  };
  if (firstDrawn > 0) far(0, firstDrawn);
  const { tokens } = memo;
  for (let index = tokens.firstEndingAfter(firstDrawn); index < tokens.length; index += 1) {
    if (tokens.from(index) >= lastDrawn) break;
    parts.push({
      from: Math.max(tokens.from(index), firstDrawn),
      to: Math.min(tokens.to(index), lastDrawn),
      className: tokens.className(index),
    });
  }
  if (lastDrawn + 1 < text.length) far(lastDrawn + 1, text.length);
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
  const found = new Map<number, CodeBlockAt>();
  for (const [from, to] of ranges) {
    tr.doc.nodesBetween(Math.max(0, Math.min(from, size)), Math.max(0, Math.min(to, size)), (node, pos) => {
      if (node.type.name !== typeName) return !node.isTextblock;
      const length = node.content.size;
      const own: EditedRange = {
        from: Math.max(0, Math.min(from - pos - 1, length)),
        to: Math.max(0, Math.min(to - pos - 1, length)),
      };
      const seen = found.get(pos)?.changed;
      const changed = seen ? { from: Math.min(seen.from, own.from), to: Math.max(seen.to, own.to) } : own;
      found.set(pos, { pos, node, changed });
      return false;
    });
  }
  return [...found.values()];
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

/**
 * A long block's memo for a change of the given kind. Typing keeps highlighting the changed lines
 * here; anything that needs the whole block (opening it, a paste, a typing pause, a new language)
 * asks the background for it and shows the tokens it has until the answer comes.
 */
function nextLongMemo(
  block: CodeBlockAt,
  memo: BlockMemo | null,
  mode: UpdateMode,
): { memo: BlockMemo; request?: BlockHighlightRequest } {
  const text = block.node.textContent;
  const own = knownLanguage(block.node.attrs.language);
  const detected = own ? null : (memo?.detected ?? null);
  const language = own ?? detected ?? memo?.language ?? "plaintext";
  const known = memo !== null && memo.language === language;
  const tokens = !known
    ? TokenList.empty
    : memo.text === text
      ? memo.tokens
      : highlightEdited(language, memo, text, block.changed);
  if (mode === "typed" && known) return { memo: { detected, stale: true, language, text, tokens, waiting: 0 } };
  const id = nextRequestId();
  return {
    memo: { detected, stale: false, language, text, tokens, waiting: id },
    request: { id, language: own, text },
  };
}

/** Brings one block's memo up to date for a change of the given kind. */
function nextMemo(
  block: CodeBlockAt,
  memo: BlockMemo | null,
  mode: UpdateMode,
): { memo: BlockMemo; request?: BlockHighlightRequest } {
  const text = block.node.textContent;
  if (text.length >= BACKGROUND_TEXT_LENGTH) return nextLongMemo(block, memo, mode);
  const own = knownLanguage(block.node.attrs.language);
  let detected = own ? null : (memo?.detected ?? null);
  if (!own && (detected === null || mode === "pasted" || mode === "pause")) detected = detectLanguage(text);
  const language = own ?? detected ?? "plaintext";
  const whole = mode !== "typed";
  let tokens: TokenList;
  if (whole) tokens = TokenList.of(highlightWhole(language, text));
  else if (memo && memo.language === language) tokens = highlightEdited(language, memo, text, block.changed);
  else tokens = TokenList.of(highlightSegmented(language, text));
  return { memo: { detected, stale: !whole, language, text, tokens, waiting: 0 } };
}

/** The block waiting for this background highlighting, if its text has not changed since it was asked. */
function waitingBlock(memos: DecorationSet, doc: ProseMirrorNode, id: number): CodeBlockAt | null {
  const marker = memos.find(0, doc.content.size, (note) => note.codeBlockMemo?.waiting === id)[0];
  const node = marker ? doc.nodeAt(marker.from) : null;
  const asked = marker && noteOf(marker).codeBlockMemo;
  return node && asked?.text === node.textContent ? { node, pos: marker!.from } : null;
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
    const outbox = [...state.outbox];
    for (const block of blocks) {
      giveSlicingCut(block.node);
      const memo = memoAt(memos, block)?.memo ?? null;
      if (mode === "pause" && !memo?.stale) continue;
      let next = memo;
      if (mode !== "scrolled" || !memo) {
        const { memo: updated, request } = nextMemo(block, memo, mode);
        if (request) outbox.push(request);
        next = updated;
      }
      decorations = redecorate(decorations, doc, block, next!, state.viewport);
      if (next !== memo) memos = withMemo(memos, doc, block, next!);
    }
    return { ...state, decorations, memos, outbox, pendingDetection: hasStaleMemo(memos, doc) };
  };

  /** Takes a background highlighting in, unless its block has changed since it was asked. */
  const highlighted = (state: HighlightState, doc: ProseMirrorNode, answer: BlockHighlight): HighlightState => {
    const block = waitingBlock(state.memos, doc, answer.id);
    if (!block) return state;
    const own = knownLanguage(block.node.attrs.language);
    const memo: BlockMemo = {
      detected: own ? null : answer.language,
      stale: false,
      language: answer.language,
      text: block.node.textContent,
      tokens: answer.tokens,
      waiting: 0,
    };
    const decorations = redecorate(state.decorations, doc, block, memo, state.viewport);
    const memos = withMemo(state.memos, doc, block, memo);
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
            outbox: [],
          },
          doc,
          allCodeBlocks(doc, typeName),
          "initial",
        ),
      apply: (tr, state, _oldState, newState: EditorState) => {
        const meta = tr.getMeta(codeHighlightKey) as HighlightMeta | undefined;
        if (!tr.docChanged && !meta) return state.outbox.length > 0 ? { ...state, outbox: [] } : state;
        let next: HighlightState = tr.docChanged
          ? {
              decorations: state.decorations.map(tr.mapping, tr.doc),
              memos: state.memos.map(tr.mapping, tr.doc),
              viewport: state.viewport && {
                from: tr.mapping.map(state.viewport.from),
                to: tr.mapping.map(state.viewport.to),
              },
              pendingDetection: state.pendingDetection,
              outbox: [],
            }
          : { ...state, outbox: [] };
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
        if (meta?.highlighted) next = highlighted(next, newState.doc, meta.highlighted);
        return next;
      },
    },
    props: {
      decorations: (state) => codeHighlightKey.getState(state)?.decorations,
    },
    view: (editorView: EditorView) => {
      let timer: ReturnType<typeof setTimeout> | undefined;
      let settled: ReturnType<typeof setTimeout> | undefined;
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
      const send = (outbox: BlockHighlightRequest[]) => {
        for (const request of outbox) {
          backgroundHighlighter.highlight(request, (answer) => dispatchMeta({ highlighted: answer }));
        }
      };
      send(codeHighlightKey.getState(editorView.state)?.outbox ?? []);
      document.addEventListener("scroll", schedule, { capture: true, passive: true });
      window.addEventListener("resize", schedule);
      schedule();
      return {
        update: (view, previous) => {
          const state = codeHighlightKey.getState(view.state);
          if (state && state.outbox !== codeHighlightKey.getState(previous)?.outbox) send(state.outbox);
          // Edits move text in and out of view without a scroll: measure again once typing rests
          // (measuring reads the layout, which costs a long block as much as the keystroke itself).
          if (previous.doc !== view.state.doc && state && state.memos.find().length > 0) {
            clearTimeout(settled);
            settled = setTimeout(schedule, EDIT_MEASURE_DELAY_MS);
          }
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
          clearTimeout(settled);
          cancelAnimationFrame(frame);
          document.removeEventListener("scroll", schedule, { capture: true });
          window.removeEventListener("resize", schedule);
        },
      };
    },
  });
}
