import { onCallOutcome, type CallOutcome } from "./call-outcomes";

export interface Reachability {
  /** False from a call that got no answer (or the system going offline) until the service answers again. */
  readonly reachable: boolean;
  /** When the next check of the service starts (ms since the epoch); null while one runs or all is well. */
  readonly nextTryAt: number | null;
}

export interface ServiceReachability {
  getState(): Reachability;
  subscribe(listener: () => void): () => void;
  /** Checks the service at once when it is away and no check is running. */
  retryNow(): void;
  /** The system reports no network: the service is away until a check gets an answer. */
  goneOffline(): void;
  /** Back to reachable, no check pending; for tests. */
  reset(): void;
}

const FIRST_DELAY_MS = 1000;
const LONGEST_DELAY_MS = 30_000;
/** A check that hangs (a service that accepts but does not answer) counts as failed after this long. */
const CHECK_PATIENCE_MS = 10_000;

/** Check n (counted from 0) waits 1, 2, 4, … seconds, at most 30. */
export const checkDelay = (attempt: number) => Math.min(FIRST_DELAY_MS * 2 ** attempt, LONGEST_DELAY_MS);

const REACHABLE: Reachability = { reachable: true, nextTryAt: null };

/**
 * Follows the answers of every service call. After a call without an answer it
 * checks the service with `probe` on a back-off until some call is answered
 * again; `probe` only has to make a call, whose outcome arrives like any other.
 */
export function createServiceReachability(
  probe: () => Promise<unknown>,
  followOutcomes: (listener: (outcome: CallOutcome) => void) => unknown = onCallOutcome,
): ServiceReachability {
  let state = REACHABLE;
  let attempt = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let checking = false;
  const listeners = new Set<() => void>();

  const set = (next: Reachability) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };
  const clearTimer = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const scheduleCheck = () => {
    const delay = checkDelay(attempt);
    timer = setTimeout(check, delay);
    set({ reachable: false, nextTryAt: Date.now() + delay });
  };

  function check() {
    clearTimer();
    checking = true;
    set({ reachable: false, nextTryAt: null });
    let giveUp: ReturnType<typeof setTimeout> | undefined;
    const patience = new Promise<void>((resolve) => (giveUp = setTimeout(resolve, CHECK_PATIENCE_MS)));
    void Promise.race([probe().catch(() => undefined), patience]).finally(() => {
      clearTimeout(giveUp);
      checking = false;
      if (state.reachable) return;
      attempt += 1;
      scheduleCheck();
    });
  }

  const answered = () => {
    attempt = 0;
    clearTimer();
    if (!state.reachable) set(REACHABLE);
  };
  const unanswered = () => {
    if (!state.reachable) return; // the back-off already runs
    attempt = 0;
    scheduleCheck();
  };

  followOutcomes((outcome) => (outcome === "answered" ? answered() : unanswered()));

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    retryNow() {
      if (!state.reachable && !checking) check();
    },
    goneOffline: unanswered,
    reset() {
      clearTimer();
      attempt = 0;
      checking = false;
      set(REACHABLE);
    },
  };
}
