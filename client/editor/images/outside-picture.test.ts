import { describe, expect, it, vi } from "vitest";
import { MAX_IMAGE_BYTES } from "./image-rules";
import { fetchOutsidePicture, OUTSIDE_PICTURE_PATIENCE_MS } from "./outside-picture";

const ADDRESS = new URL("http://127.0.0.1:9/pixel.png");

function answering(response: () => Response) {
  const fetch = vi.fn(async (_address: string, _init?: RequestInit) => response());
  vi.stubGlobal("fetch", fetch);
  return fetch;
}

/** A body of `size` bytes sent in 64 KiB pieces, without announcing its length. */
function streamed(size: number): ReadableStream<Uint8Array> {
  let left = size;
  return new ReadableStream({
    pull(controller) {
      if (left <= 0) return controller.close();
      const piece = Math.min(left, 65_536);
      left -= piece;
      controller.enqueue(new Uint8Array(piece));
    },
  });
}

describe("fetching an outside picture", () => {
  it("asks without credentials or referrer and keeps the picture's type", async () => {
    const fetch = answering(() => new Response(new Uint8Array(8), { headers: { "Content-Type": "Image/PNG; x=1" } }));
    const picture = await fetchOutsidePicture(ADDRESS, new AbortController().signal);
    expect([picture.type, picture.size]).toEqual(["image/png", 8]);
    expect(fetch.mock.calls[0]![1]).toMatchObject({ credentials: "omit", referrerPolicy: "no-referrer" });
  });

  it.each([
    ["a page", () => new Response("<html>", { headers: { "Content-Type": "text/html" } }), "not answer with a picture"],
    ["no type", () => new Response(new Uint8Array(8)), "not answer with a picture"],
    ["a missing file", () => new Response("", { status: 404 }), "status 404"],
    [
      "an announced size over 5 MiB",
      () =>
        new Response("", { headers: { "Content-Type": "image/png", "Content-Length": String(MAX_IMAGE_BYTES + 1) } }),
      "larger than 5 MiB",
    ],
    [
      "more than 5 MiB unannounced",
      () => new Response(streamed(MAX_IMAGE_BYTES + 1), { headers: { "Content-Type": "image/gif" } }),
      "larger than 5 MiB",
    ],
  ])("refuses %s", async (_case, response, message) => {
    answering(response);
    await expect(fetchOutsidePicture(ADDRESS, new AbortController().signal)).rejects.toThrow(message);
  });

  it("takes exactly 5 MiB", async () => {
    answering(() => new Response(streamed(MAX_IMAGE_BYTES), { headers: { "Content-Type": "image/jpeg" } }));
    expect((await fetchOutsidePicture(ADDRESS, new AbortController().signal)).size).toBe(MAX_IMAGE_BYTES);
  });

  it("never asks for an address that is not on the web", async () => {
    const fetch = answering(() => new Response(""));
    await expect(fetchOutsidePicture(new URL("file:///etc/passwd"), new AbortController().signal)).rejects.toThrow();
    expect(fetch).not.toHaveBeenCalled();
  });

  it("gives up on a server that does not finish in time", async () => {
    vi.useFakeTimers();
    try {
      vi.stubGlobal(
        "fetch",
        (_address: string, init: RequestInit) =>
          new Promise((_resolve, reject) => init.signal!.addEventListener("abort", () => reject(new Error("aborted")))),
      );
      const picture = fetchOutsidePicture(ADDRESS, new AbortController().signal);
      const outcome = expect(picture).rejects.toThrow("aborted");
      await vi.advanceTimersByTimeAsync(OUTSIDE_PICTURE_PATIENCE_MS);
      await outcome;
    } finally {
      vi.useRealTimers();
    }
  });
});
