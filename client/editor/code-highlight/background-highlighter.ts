import {
  highlightBlock,
  unpackHighlight,
  type BlockHighlight,
  type BlockHighlightRequest,
  type PackedHighlight,
} from "./block-highlight";

type Answer = (highlight: BlockHighlight) => void;

/**
 * Sends whole-block highlightings to one worker shared by every editor of the page. Where no
 * worker can run (or it fails to load), the same work runs on this thread in a task of its own.
 */
class BackgroundHighlighter {
  private worker: Worker | null | undefined;
  private readonly waiting = new Map<number, { request: BlockHighlightRequest; answer: Answer }>();

  highlight(request: BlockHighlightRequest, answer: Answer): void {
    const worker = this.workerOrNull();
    if (!worker) {
      setTimeout(() => answer(unpackHighlight(highlightBlock(request))), 0);
      return;
    }
    this.waiting.set(request.id, { request, answer });
    worker.postMessage(request);
  }

  private workerOrNull(): Worker | null {
    if (this.worker !== undefined) return this.worker;
    this.worker = null;
    if (typeof Worker === "undefined") return null;
    try {
      const worker = new Worker(new URL("./highlight.worker.ts", import.meta.url), {
        type: "module",
        name: "code-highlight",
      });
      worker.onmessage = ({ data }: MessageEvent<PackedHighlight>) => {
        const waiting = this.waiting.get(data.id);
        this.waiting.delete(data.id);
        waiting?.answer(unpackHighlight(data));
      };
      worker.onerror = (event) => {
        event.preventDefault();
        this.giveUpWorker();
      };
      this.worker = worker;
    } catch {
      this.worker = null;
    }
    return this.worker;
  }

  /** A worker that cannot load or fails: what it was asked is done here, and so is all that follows. */
  private giveUpWorker(): void {
    this.worker?.terminate();
    this.worker = null;
    const pending = [...this.waiting.values()];
    this.waiting.clear();
    for (const { request, answer } of pending) setTimeout(() => answer(unpackHighlight(highlightBlock(request))), 0);
  }
}

export const backgroundHighlighter = new BackgroundHighlighter();

let lastRequestId = 0;
export const nextRequestId = () => (lastRequestId += 1);
