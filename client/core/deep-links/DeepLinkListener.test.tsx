import { act, cleanup as cleanupRender, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DeepLinkListener, primeLaunchLinks } from "./DeepLinkListener";

// A stand-in for the host's call object: a current list and the listeners the
// page registered, so a test can play a later launch handing over a link.
function fakeHost(initial: string[] | null) {
  let current = initial;
  const callbacks = new Map<number, (value: unknown) => void>();
  let nextId = 1;
  const listeners: { event: string; handler: number }[] = [];
  window.__TAMIRO_HOST__ = {
    invoke: vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
      if (command === "plugin:deep-link|get_current") return current;
      if (command === "plugin:event|listen") {
        listeners.push({ event: args.event as string, handler: args.handler as number });
        return listeners.length;
      }
      throw new Error(`unexpected ${command}`);
    }),
    transformCallback: (callback: (value: unknown) => void) => {
      callbacks.set(nextId, callback);
      return nextId++;
    },
  };
  return {
    listeners,
    handOver(link: string) {
      current = [link];
      for (const l of listeners) callbacks.get(l.handler)?.({ event: l.event, id: 1, payload: [link] });
    },
  };
}

// Every history entry has its own key.
const entries = new Set<string>();
const addressesShown: string[] = [];
function Where() {
  const location = useLocation();
  entries.add(location.key);
  addressesShown.push(`${location.pathname}${location.search}`);
  return <p data-testid="where">{`${location.pathname}${location.search}`}</p>;
}

function renderApp() {
  return render(
    <MemoryRouter initialEntries={["/"]}>
      <DeepLinkListener>
        <Routes>
          <Route path="*" element={<Where />} />
        </Routes>
      </DeepLinkListener>
    </MemoryRouter>,
  );
}

afterEach(() => {
  delete window.__TAMIRO_HOST__;
});

describe("DeepLinkListener", () => {
  it("starts on the link the launch carried, with its query, showing no page before it", async () => {
    fakeHost(["tamiro://login-callback?token=abc"]);
    addressesShown.length = 0;
    renderApp();
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent("/login-callback?token=abc"));
    // A page shown at the start address could redirect and overtake the link.
    expect(addressesShown.every((address) => address === "/login-callback?token=abc")).toBe(true);
  });

  it("uses links read before the first render: pages at once without one, only the link's page with one", async () => {
    const first = fakeHost(null);
    primeLaunchLinks([]);
    renderApp();
    // No wait: the first render already shows the page.
    expect(screen.getByTestId("where")).toHaveTextContent(/^\/$/);
    await waitFor(() => expect(first.listeners).toHaveLength(1));
    cleanupRender();

    const host = fakeHost(["tamiro://projects/9"]);
    primeLaunchLinks(["tamiro://projects/9"]);
    addressesShown.length = 0;
    renderApp();
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent("/projects/9"));
    expect(addressesShown.every((address) => address === "/projects/9")).toBe(true);
    // Asked again once listening, for a link handed over meanwhile; the launch's is not followed twice.
    await waitFor(() =>
      expect(vi.mocked(window.__TAMIRO_HOST__!.invoke).mock.calls.map(([command]) => command)).toEqual([
        "plugin:event|listen",
        "plugin:deep-link|get_current",
      ]),
    );
    expect(host.listeners).toHaveLength(1);
    expect(new Set(addressesShown)).toEqual(new Set(["/projects/9"]));
  });

  it("follows a link handed over after the launch's were read and before it listened", async () => {
    const host = fakeHost(null);
    primeLaunchLinks([]);
    host.handOver("tamiro://projects/4");
    renderApp();
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent("/projects/4"));
  });

  it("follows links handed over later, navigating again for the same link", async () => {
    const host = fakeHost(null);
    renderApp();
    await waitFor(() => expect(host.listeners).toEqual([{ event: "deep-link://new-url", handler: 1 }]));
    expect(screen.getByTestId("where")).toHaveTextContent(/^\/$/);

    const before = entries.size;
    await act(async () => host.handOver("tamiro://projects/7"));
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent("/projects/7"));
    await act(async () => host.handOver("tamiro://projects/7"));
    await waitFor(() => expect(entries.size).toBe(before + 2));
  });

  it("keeps the screen, and logs, when a handed-over link is no in-app address", async () => {
    const warnings = vi.spyOn(console, "warn").mockImplementation(() => {});
    const host = fakeHost(null);
    renderApp();
    await waitFor(() => expect(host.listeners).toHaveLength(1));
    await act(async () => host.handOver("tamiro://projects/3"));
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent("/projects/3"));
    for (const link of ["tamiro://http://[", "tamiro://javascript:alert(1)", `tamiro://${"x".repeat(1 << 20)}`]) {
      await act(async () => host.handOver(link));
    }
    expect(warnings).toHaveBeenCalledTimes(3);
    expect(screen.getByTestId("where")).toHaveTextContent("/projects/3");
  });

  it("lets the client work on without a host, quietly", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    renderApp();
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent(/^\/$/));
    expect(errors).not.toHaveBeenCalled();
  });
});
