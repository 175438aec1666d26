import { render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The module keeps one mark per page load, so every test loads it afresh.
async function freshModule() {
  vi.resetModules();
  return import("./first-screen");
}

const marks = () => performance.getEntriesByType("mark").map((entry) => entry.name);

// Animation frames run only when a test paints one.
let frames: FrameRequestCallback[] = [];
function paintFrame() {
  const due = frames;
  frames = [];
  for (const callback of due) callback(performance.now());
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  frames = [];
  vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
  vi.spyOn(window, "cancelAnimationFrame").mockImplementation((id) => {
    frames[id - 1] = () => undefined;
  });
  performance.clearMarks();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("useFirstScreen", () => {
  it("marks once the ready screen's frame has been painted, and only once", async () => {
    const { useFirstScreen, FIRST_SCREEN_MARK } = await freshModule();
    const info = vi.spyOn(console, "info").mockImplementation(() => undefined);
    function Screen({ name, ready }: { name: string; ready: boolean }) {
      useFirstScreen(name, ready);
      return <p>{name}</p>;
    }

    const view = render(<Screen name="projects" ready={false} />);
    paintFrame();
    vi.advanceTimersByTime(1000);
    expect(marks()).toEqual([]);

    view.rerender(<Screen name="projects" ready />);
    vi.advanceTimersByTime(1000);
    expect(marks()).toEqual([]);
    // Not within the frame itself: in the task after it, once the frame is on screen.
    paintFrame();
    expect(marks()).toEqual([]);
    vi.advanceTimersByTime(0);
    expect(marks()).toEqual([FIRST_SCREEN_MARK]);
    expect(info.mock.calls).toEqual([["Tamiro first screen: projects"]]);

    // A later screen of the same page load is not the first one.
    view.rerender(<Screen name="sign-in" ready />);
    render(<Screen name="other" ready />);
    paintFrame();
    vi.advanceTimersByTime(1000);
    expect(marks()).toEqual([FIRST_SCREEN_MARK]);
    expect(info).toHaveBeenCalledTimes(1);
  });

  it("marks nothing for a screen that goes away before its frame is painted", async () => {
    const { useFirstScreen, FIRST_SCREEN_MARK } = await freshModule();
    const info = vi.spyOn(console, "info").mockImplementation(() => undefined);
    function Screen({ name }: { name: string }) {
      useFirstScreen(name, true);
      return <p>{name}</p>;
    }

    render(<Screen name="sign-in" />).unmount();
    paintFrame();
    vi.advanceTimersByTime(1000);
    expect(marks()).toEqual([]);

    render(<Screen name="projects" />);
    paintFrame();
    vi.advanceTimersByTime(0);
    expect(marks()).toEqual([FIRST_SCREEN_MARK]);
    expect(info.mock.calls).toEqual([["Tamiro first screen: projects"]]);
  });
});
