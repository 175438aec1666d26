import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { runImageAction } from "./image-actions";

const PICTURE = "data:image/png;base64,iVBORw0KGgo=";

/** A stand-in desktop host that answers a download with the given outcome once the page clicks. */
function hostAnsweringDownloads(outcome: { savedAs: string | null; error: string | null }) {
  const callbacks = new Map<number, (value: unknown) => void>();
  const listeners: { event: string; handler: number }[] = [];
  const invoke = vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
    if (command === "plugin:event|listen") {
      listeners.push({ event: String(args.event), handler: Number(args.handler) });
      return listeners.length;
    }
    if (command === "plugin:event|unlisten") return null;
    throw new Error(`no command ${command}`);
  });
  window.__TAMIRO_HOST__ = {
    invoke,
    transformCallback: (callback) => {
      callbacks.set(callbacks.size + 1, callback);
      return callbacks.size;
    },
  };
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    const name = this.download;
    queueMicrotask(() => {
      for (const listener of listeners.filter((l) => l.event === "download://finished")) {
        callbacks.get(listener.handler)?.({ event: listener.event, id: 1, payload: { name, ...outcome } });
      }
    });
  });
  return { invoke };
}

beforeEach(() => {
  URL.createObjectURL = vi.fn(() => "blob:tamiro-app://localhost/1");
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  delete window.__TAMIRO_HOST__;
});

describe("downloading an image in the desktop program", () => {
  it.each([
    [
      { savedAs: "chart (1).png", error: null },
      { title: "Download", description: "Image action success", variant: "default" },
    ],
    [
      { savedAs: null, error: "cannot create the folder /home/u/Downloads: Not a directory" },
      {
        title: "Failed to Download",
        description: "cannot create the folder /home/u/Downloads: Not a directory",
        variant: "destructive",
      },
    ],
  ])("reports what the host says of the saved file: %j", async (outcome, shown) => {
    const { invoke } = hostAnsweringDownloads(outcome);
    const notify = vi.fn();
    await runImageAction("download", PICTURE, "chart", notify);
    expect(notify.mock.calls).toEqual([[shown]]);
    expect(invoke).toHaveBeenCalledWith(
      "plugin:event|unlisten",
      { event: "download://finished", eventId: 1 },
      undefined,
    );
  });
});
