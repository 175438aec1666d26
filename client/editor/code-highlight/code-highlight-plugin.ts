import type { Node as ProseMirrorNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { AttrStep } from "@tiptap/pm/transform";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { detectLanguage } from "./detect-language";
import { highlightCode } from "./highlight-tokens";
import { knownLanguage } from "./languages";

/** Typing pause after which blocks typed into are matched against the grammars again. */
export const DETECTION_PAUSE_MS = 600;

/** What is remembered per code block without a language of its own. */
interface BlockMemo {
  detected: string;
  /** typed into since the language was last detected */
  stale: boolean;
}

interface HighlightState {
  /** the token decorations the view draws */
  decorations: DecorationSet;
  /** one invisible node marker per block, carrying its memo; mapped with the document */
  memos: DecorationSet;
  pendingDetection: boolean;
}

interface HighlightMeta {
  redetect?: boolean;
}

export const codeHighlightKey = new PluginKey<HighlightState>("codeHighlight");

interface CodeBlockAt {
  node: ProseMirrorNode;
  pos: number;
}

function memoAt(memos: DecorationSet, block: CodeBlockAt): { marker: Decoration; memo: BlockMemo } | null {
  const marker = memos
    .find(block.pos, block.pos + block.node.nodeSize, (spec) => spec.codeBlockMemo !== undefined)
    .find((candidate) => candidate.from === block.pos && candidate.to === block.pos + block.node.nodeSize);
  return marker ? { marker, memo: marker.spec.codeBlockMemo as BlockMemo } : null;
}

function withMemo(memos: DecorationSet, doc: ProseMirrorNode, block: CodeBlockAt, memo: BlockMemo | null): DecorationSet {
  const previous = memoAt(memos, block);
  let next = previous ? memos.remove([previous.marker]) : memos;
  if (memo) {
    next = next.add(doc, [Decoration.node(block.pos, block.pos + block.node.nodeSize, {}, { codeBlockMemo: memo })]);
  }
  return next;
}

/**
 * Replaces the token decorations of one block, keeping the decoration objects of tokens
 * that did not move, so the view only redraws what changed.
 */
function rehighlight(decorations: DecorationSet, doc: ProseMirrorNode, block: CodeBlockAt, language: string): DecorationSet {
  const start = block.pos + 1;
  const end = block.pos + block.node.nodeSize - 1;
  const previous = new Map<string, Decoration>();
  for (const decoration of decorations.find(start, end)) {
    previous.set(`${decoration.from}:${decoration.to}:${decoration.spec.token}`, decoration);
  }
  const added: Decoration[] = [];
  for (const token of highlightCode(language, block.node.textContent)) {
    const from = start + token.from;
    const to = start + token.to;
    const key = `${from}:${to}:${token.className}`;
    if (previous.has(key)) previous.delete(key);
    else added.push(Decoration.inline(from, to, { class: token.className }, { token: token.className }));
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
  return memos.find(0, doc.content.size, (spec) => spec.codeBlockMemo?.stale === true).length > 0;
}

/**
 * Highlights code blocks as display-only decorations. Only blocks a transaction touched are
 * highlighted again; a block without a language of its own gets one by detection when it first
 * appears, when text is pasted into it, and after a typing pause, never on every keystroke.
 */
export function codeHighlightPlugin(typeName: string): Plugin<HighlightState> {
  const update = (
    state: HighlightState,
    doc: ProseMirrorNode,
    blocks: CodeBlockAt[],
    mode: "changed" | "pasted" | "redetect",
  ): HighlightState => {
    let { decorations, memos } = state;
    for (const block of blocks) {
      const own = knownLanguage(block.node.attrs.language);
      if (own) {
        if (mode !== "redetect") decorations = rehighlight(decorations, doc, block, own);
        if (memoAt(memos, block)) memos = withMemo(memos, doc, block, null);
        continue;
      }
      const memo = memoAt(memos, block)?.memo ?? null;
      let next: BlockMemo;
      if (!memo || mode === "pasted" || (mode === "redetect" && memo.stale)) {
        next = { detected: detectLanguage(block.node.textContent), stale: false };
      } else {
        next = { detected: memo.detected, stale: mode === "changed" ? true : memo.stale };
      }
      if (mode !== "redetect" || !memo || next.detected !== memo.detected) {
        decorations = rehighlight(decorations, doc, block, next.detected);
      }
      if (!memo || memo.detected !== next.detected || memo.stale !== next.stale) {
        memos = withMemo(memos, doc, block, next);
      }
    }
    return { decorations, memos, pendingDetection: hasStaleMemo(memos, doc) };
  };

  return new Plugin<HighlightState>({
    key: codeHighlightKey,
    state: {
      init: (_config, { doc }) =>
        update(
          { decorations: DecorationSet.empty, memos: DecorationSet.empty, pendingDetection: false },
          doc,
          allCodeBlocks(doc, typeName),
          "changed",
        ),
      apply: (tr, state, _oldState, newState: EditorState) => {
        const meta = tr.getMeta(codeHighlightKey) as HighlightMeta | undefined;
        if (!tr.docChanged && !meta?.redetect) return state;
        const mapped: HighlightState = {
          decorations: state.decorations.map(tr.mapping, tr.doc),
          memos: state.memos.map(tr.mapping, tr.doc),
          pendingDetection: state.pendingDetection,
        };
        let next = mapped;
        if (tr.docChanged) {
          const pasted = tr.getMeta("uiEvent") === "paste" || tr.getMeta("paste") === true;
          next = update(next, newState.doc, touchedCodeBlocks(tr, typeName), pasted ? "pasted" : "changed");
        }
        if (meta?.redetect) next = update(next, newState.doc, allCodeBlocks(newState.doc, typeName), "redetect");
        return next;
      },
    },
    props: {
      decorations: (state) => codeHighlightKey.getState(state)?.decorations,
    },
    view: () => {
      let timer: ReturnType<typeof setTimeout> | undefined;
      return {
        update: (view, previous) => {
          const state = codeHighlightKey.getState(view.state);
          if (previous.doc === view.state.doc && timer !== undefined) return;
          clearTimeout(timer);
          timer = undefined;
          if (!state?.pendingDetection) return;
          timer = setTimeout(() => {
            timer = undefined;
            if (view.isDestroyed) return;
            view.dispatch(view.state.tr.setMeta(codeHighlightKey, { redetect: true } satisfies HighlightMeta).setMeta("addToHistory", false));
          }, DETECTION_PAUSE_MS);
        },
        destroy: () => clearTimeout(timer),
      };
    },
  });
}
