// Highlights long code blocks away from the page's main thread, so typing never waits for them.
import { highlightBlock, type BlockHighlightRequest } from "./block-highlight";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BlockHighlightRequest>) => void) | null;
  postMessage(message: unknown, transfer: Transferable[]): void;
};

scope.onmessage = ({ data }) => {
  const packed = highlightBlock(data);
  scope.postMessage(packed, [packed.spans.buffer]);
};
