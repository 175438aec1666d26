/**
 * Whether the service's calls get answers. The HTTP clients report every
 * call here, answered (any status) or not answered at all; the reachability
 * state listens. Kept apart so that the clients depend on nothing else.
 */
export type CallOutcome = "answered" | "unanswered";
type Listener = (outcome: CallOutcome) => void;

const listeners = new Set<Listener>();

export function reportCallOutcome(outcome: CallOutcome): void {
  for (const listener of [...listeners]) listener(outcome);
}

export function onCallOutcome(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
