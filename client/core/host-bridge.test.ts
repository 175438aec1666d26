import { afterEach, describe, expect, it, vi } from "vitest";
import {
  getCurrentDeepLinks,
  HostUnavailableError,
  invoke,
  listenHostEvent,
  openUrl,
  transformCallback,
} from "./host-bridge";

afterEach(() => {
  delete window.__TAMIRO_HOST__;
});

function fakeHost(answers: Record<string, unknown> = {}) {
  const invokeMock = vi.fn(async (command: string) => answers[command] ?? null);
  const transformMock = vi.fn(() => 17);
  window.__TAMIRO_HOST__ = { invoke: invokeMock, transformCallback: transformMock };
  return { invokeMock, transformMock };
}

describe("HostBridge", () => {
  it("rejects every call while no host is present", async () => {
    await expect(invoke("plugin:x|y")).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(transformCallback(() => {})).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(listenHostEvent("deep-link://new-url", () => {})).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(getCurrentDeepLinks()).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(openUrl("https://example.com")).rejects.toBeInstanceOf(HostUnavailableError);
  });

  it("invokes with an empty arguments object by default and passes the host's failure on", async () => {
    const { invokeMock } = fakeHost();
    await invoke("plugin:a|b");
    expect(invokeMock).toHaveBeenCalledWith("plugin:a|b", {}, undefined);
    invokeMock.mockRejectedValueOnce("Command plugin:a|b not allowed");
    await expect(invoke("plugin:a|b")).rejects.toBe("Command plugin:a|b not allowed");
  });

  it("reads the current deep links and opens addresses without a program", async () => {
    const { invokeMock } = fakeHost({ "plugin:deep-link|get_current": ["tamiro://projects/7"] });
    expect(await getCurrentDeepLinks()).toEqual(["tamiro://projects/7"]);
    await openUrl("mailto:someone");
    await openUrl("https://example.com", "firefox");
    expect(invokeMock.mock.calls).toEqual([
      ["plugin:deep-link|get_current", {}, undefined],
      ["plugin:shell|open", { path: "mailto:someone" }, undefined],
      ["plugin:shell|open", { path: "https://example.com", with: "firefox" }, undefined],
    ]);
  });

  it.each([
    [undefined, { kind: "Any" }],
    ["main", { kind: "AnyLabel", label: "main" }],
    [
      { kind: "Window", label: "w" },
      { kind: "Window", label: "w" },
    ],
  ] as const)("subscribes with the target %j and unsubscribes with the listen call's id", async (target, expected) => {
    const { invokeMock, transformMock } = fakeHost({ "plugin:event|listen": 5 });
    const handler = vi.fn();
    const unlisten = await listenHostEvent("deep-link://new-url", handler, { target });
    expect(transformMock).toHaveBeenCalledWith(handler, false);
    expect(invokeMock).toHaveBeenCalledWith(
      "plugin:event|listen",
      { event: "deep-link://new-url", target: expected, handler: 17 },
      undefined,
    );
    await unlisten();
    expect(invokeMock).toHaveBeenLastCalledWith(
      "plugin:event|unlisten",
      { event: "deep-link://new-url", eventId: 5 },
      undefined,
    );
  });
});
