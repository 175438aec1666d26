import { describe, expect, it } from "vitest";
import { inFetchSlot, PICTURES_FETCHED_AT_ONCE } from "./fetch-slots";

describe("fetch slots", () => {
  it("runs a few fetches at once and starts the next as one ends; withdrawn ones never start", async () => {
    let running = 0;
    let most = 0;
    const started: number[] = [];
    const work = (index: number) => async () => {
      started.push(index);
      most = Math.max(most, ++running);
      await new Promise((resolve) => setTimeout(resolve, 5));
      running -= 1;
      return index;
    };
    const withdrawn = new AbortController();
    const jobs = Array.from({ length: 30 }, (_, index) =>
      inFetchSlot(index === 20 ? withdrawn.signal : new AbortController().signal, work(index)),
    );
    withdrawn.abort(new Error("withdrawn"));
    const outcomes = await Promise.allSettled(jobs);
    expect(most).toBe(PICTURES_FETCHED_AT_ONCE);
    expect(outcomes[20]!.status).toBe("rejected");
    expect(started).toHaveLength(29);
    expect(started).not.toContain(20);
  });
});
