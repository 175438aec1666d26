/** Outside pictures fetched at the same time, in the whole window. */
export const PICTURES_FETCHED_AT_ONCE = 4;

let running = 0;
const waiting: (() => void)[] = [];

function startNext() {
  while (running < PICTURES_FETCHED_AT_ONCE && waiting.length > 0) waiting.shift()!();
}

/**
 * Runs `work` once one of the window's few fetch slots is free, so a document with many
 * pictures queues them instead of opening a connection for each. Work whose signal is aborted
 * while it waits never starts.
 */
export function inFetchSlot<T>(signal: AbortSignal, work: () => Promise<T>): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const start = () => {
      signal.removeEventListener("abort", leave);
      running += 1;
      work()
        .then(resolve, reject)
        .finally(() => {
          running -= 1;
          startNext();
        });
    };
    const leave = () => {
      const index = waiting.indexOf(start);
      if (index >= 0) waiting.splice(index, 1);
      reject(signal.reason);
    };
    if (signal.aborted) {
      reject(signal.reason);
      return;
    }
    signal.addEventListener("abort", leave, { once: true });
    waiting.push(start);
    // Started a moment later: a block whose view is set up twice in a row (React's strict
    // mode) has withdrawn its first request by then, and it never reaches the network.
    queueMicrotask(startNext);
  });
}
