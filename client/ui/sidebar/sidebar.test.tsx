import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { SidebarProvider, useSidebar } from "./SidebarProvider";

function StateProbe() {
  const { state, openMobile, isMobile } = useSidebar();
  return <output data-testid="probe">{`${state} ${openMobile} ${isMobile}`}</output>;
}

function mockWidth(wide: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: wide,
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal(
    "matchMedia",
    vi.fn(() => query),
  );
  return {
    resize(toWide: boolean) {
      query.matches = toWide;
      act(() => listeners.forEach((listener) => listener()));
    },
  };
}

describe("sidebar state", () => {
  it("fails outside a provider with its message", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useSidebar())).toThrow("useSidebar must be used within a SidebarProvider.");
  });

  it.each([
    [{ key: "k", ctrlKey: true }, true],
    [{ key: "K", metaKey: true }, true],
    [{ key: "k" }, false],
    [{ key: "j", ctrlKey: true }, false],
  ])("key press %j toggles: %s", (keys, toggles) => {
    mockWidth(true);
    render(
      <SidebarProvider>
        <StateProbe />
      </SidebarProvider>,
    );
    const event = new KeyboardEvent("keydown", { ...keys, bubbles: true, cancelable: true });
    act(() => void window.dispatchEvent(event));
    expect(screen.getByTestId("probe").textContent).toBe(toggles ? "collapsed false false" : "expanded false false");
    expect(event.defaultPrevented).toBe(toggles);
  });

  it("in narrow mode opens the drawer instead, and follows the window across 1024 px", () => {
    const media = mockWidth(false);
    render(
      <SidebarProvider>
        <StateProbe />
      </SidebarProvider>,
    );
    expect(screen.getByTestId("probe").textContent).toBe("expanded false true");
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(screen.getByTestId("probe").textContent).toBe("expanded true true");
    media.resize(true);
    expect(screen.getByTestId("probe").textContent).toBe("expanded true false");
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(screen.getByTestId("probe").textContent).toBe("collapsed true false");
  });

  it("stops listening for the keyboard when the provider goes", () => {
    mockWidth(true);
    const remove = vi.spyOn(window, "removeEventListener");
    const { unmount } = render(<SidebarProvider />);
    unmount();
    expect(remove).toHaveBeenCalledWith("keydown", expect.any(Function));
  });
});
