import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CallOutcome } from "./call-outcomes";
import { createServiceReachability } from "./service-reachability";

/**
 * A reachability with its own stream of call outcomes, and a stand-in for the
 * checks: each check's call is answered or not, as `answering` says now.
 */
let reportCallOutcome: (outcome: CallOutcome) => void = () => undefined;

function setUp() {
  const checks: number[] = [];
  let answering = false;
  let hang = false;
  const started = Date.now();
  const reachability = createServiceReachability(
    async () => {
      checks.push(Date.now() - started);
      if (hang) return new Promise(() => undefined);
      reportCallOutcome(answering ? "answered" : "unanswered");
    },
    (listener) => (reportCallOutcome = listener),
  );
  return {
    reachability,
    checks,
    answer: (on: boolean) => (answering = on),
    hangChecks: () => (hang = true),
  };
}

beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] }));
afterEach(() => vi.useRealTimers());

describe("the service's reachability", () => {
  it("checks after 1, 2, 4, 8, 16 and then every 30 s while calls get no answer", async () => {
    const { reachability, checks } = setUp();
    reportCallOutcome("unanswered");
    expect(reachability.getState()).toEqual({ reachable: false, nextTryAt: Date.now() + 1000 });
    await vi.advanceTimersByTimeAsync(1000 + 2000 + 4000 + 8000 + 16_000 + 30_000 + 30_000);
    expect(checks).toEqual([1000, 3000, 7000, 15_000, 31_000, 61_000, 91_000]);
    expect(reachability.getState().reachable).toBe(false);
  });

  it("is reachable again at the first answer of any call, and starts the back-off anew next time", async () => {
    const { reachability, checks, answer } = setUp();
    const seen: boolean[] = [];
    reachability.subscribe(() => seen.push(reachability.getState().reachable));
    reportCallOutcome("unanswered");
    await vi.advanceTimersByTimeAsync(3000);
    reportCallOutcome("answered"); // a refusal is an answer too
    expect(reachability.getState()).toEqual({ reachable: true, nextTryAt: null });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(checks).toEqual([1000, 3000]);

    reportCallOutcome("unanswered");
    answer(true);
    await vi.advanceTimersByTimeAsync(999);
    expect(reachability.getState().reachable).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(reachability.getState().reachable).toBe(true);
    expect(seen.at(-1)).toBe(true);
  });

  it("checks at once on retryNow, and on the back-off after going offline", async () => {
    const { reachability, checks } = setUp();
    reachability.retryNow(); // reachable: nothing to check
    expect(checks).toEqual([]);
    reachability.goneOffline();
    expect(reachability.getState().reachable).toBe(false);
    await vi.advanceTimersByTimeAsync(500);
    reachability.retryNow();
    expect(checks).toEqual([500]);
    // The next check follows the back-off from the one that just failed.
    await vi.advanceTimersByTimeAsync(1999);
    expect(checks).toEqual([500]);
    await vi.advanceTimersByTimeAsync(1);
    expect(checks).toEqual([500, 2500]);
  });

  it("gives up on a check that hangs after 10 s and goes on with the back-off", async () => {
    const { reachability, checks, hangChecks } = setUp();
    hangChecks();
    reportCallOutcome("unanswered");
    await vi.advanceTimersByTimeAsync(1000);
    expect(reachability.getState().nextTryAt).toBeNull(); // checking now
    reachability.retryNow();
    expect(checks).toEqual([1000]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(reachability.getState().nextTryAt).toBe(Date.now() + 2000);
    await vi.advanceTimersByTimeAsync(2000);
    expect(checks).toEqual([1000, 13_000]);
  });
});
