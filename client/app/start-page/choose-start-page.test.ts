import { afterEach, describe, expect, it, vi } from "vitest";
import { chooseStartPage } from "./choose-start-page";

const FIRST_SCREEN = "test:first-screen";

// The start page as the build writes it: the empty container, then both pages in templates.
function builtStartPage(): HTMLElement {
  document.body.innerHTML =
    '<div id="root"></div>' +
    '<template id="start-sign-in" data-title="Login · Tamiro"><form data-page="sign-in"></form></template>' +
    '<template id="start-signed-in" data-title="Projects · Tamiro"><div data-page="signed-in"></div></template>';
  return document.getElementById("root")!;
}

function store(items: Record<string, string>) {
  for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
}

afterEach(() => {
  document.body.innerHTML = "";
  document.title = "";
  vi.unstubAllGlobals();
});

describe("the start page's chooser", () => {
  it.each([
    [{}, "sign-in", "light"],
    [{ "app-theme": "light" }, "sign-in", "light"],
    [{ "app-theme": "dark" }, "sign-in", "dark"],
    [{ token: "t" }, "signed-in", "light"],
    [{ token: "t", "app-theme": "light" }, "signed-in", "light"],
    [{ token: "t", "app-theme": "dark" }, "signed-in", "dark"],
  ])("with %j stored shows the %s page in the %s theme", (stored, page, theme) => {
    store(stored);
    const root = builtStartPage();
    chooseStartPage(window, FIRST_SCREEN);
    expect(root.querySelector("[data-page]")?.getAttribute("data-page")).toBe(page);
    expect(root.dataset.startPage).toBe(page);
    expect(document.title).toBe(page === "sign-in" ? "Login · Tamiro" : "Projects · Tamiro");
    expect(document.documentElement.className).toBe(theme);
    // the address is the one the first render would move to
    expect(window.location.pathname).toBe(page === "sign-in" ? "/login" : "/projects");
    expect(document.querySelectorAll("template")).toHaveLength(0);
  });

  it.each([
    [false, "light"],
    [true, "dark"],
  ])("follows the system for the theme system (dark preferred: %s)", (dark, theme) => {
    vi.stubGlobal(
      "matchMedia",
      vi.fn((query: string) => ({ matches: dark && query === "(prefers-color-scheme: dark)" })),
    );
    store({ "app-theme": "system" });
    builtStartPage();
    chooseStartPage(window, FIRST_SCREEN);
    expect(document.documentElement.className).toBe(theme);
  });

  it.each([
    [{}, "/register"],
    [{}, "/projects/7"],
    [{ token: "t" }, "/login"],
    [{ token: "t" }, "/projects/7"],
    [{}, "/login?to=%2Fprojects"],
  ])("leaves a start with %j at %s to the script", (stored, address) => {
    store(stored);
    window.history.replaceState(null, "", address);
    const root = builtStartPage();
    chooseStartPage(window, FIRST_SCREEN);
    expect(root.childNodes).toHaveLength(0);
    expect(root.dataset.startPage).toBeUndefined();
    expect(window.location.pathname + window.location.search).toBe(address);
    expect(document.querySelectorAll("template")).toHaveLength(0);
  });

  it("starts signed out and light when the storage cannot be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("storage refused");
    });
    try {
      const root = builtStartPage();
      chooseStartPage(window, FIRST_SCREEN);
      expect(root.dataset.startPage).toBe("sign-in");
      expect(document.documentElement.className).toBe("light");
    } finally {
      vi.restoreAllMocks();
    }
  });

  it("runs from its own source alone, as the start page runs it", () => {
    store({ token: "t", "app-theme": "dark" });
    const root = builtStartPage();
    new Function(`(${chooseStartPage.toString()})(window, "${FIRST_SCREEN}");`)();
    expect(root.dataset.startPage).toBe("signed-in");
    expect(document.documentElement.className).toBe("dark");
  });

  it("never lets the drawn form submit by itself; one sent early goes again once the first screen is marked", () => {
    // The marks the page's observer would hear of, handed over by the test.
    let announce = (_names: string[]) => {};
    vi.stubGlobal(
      "PerformanceObserver",
      class {
        constructor(callback: (entries: { getEntriesByName: (name: string) => unknown[] }) => void) {
          announce = (names) => callback({ getEntriesByName: (name) => names.filter((n) => n === name) });
        }
        observe() {}
        disconnect() {
          announce = () => {};
        }
      },
    );
    const root = builtStartPage();
    chooseStartPage(window, FIRST_SCREEN);
    const form = root.querySelector("form")!;
    const submit = () => {
      const event = new Event("submit", { bubbles: true, cancelable: true });
      form.dispatchEvent(event);
      return event.defaultPrevented;
    };
    const resent = vi.spyOn(form, "requestSubmit").mockImplementation(() => {});
    expect(submit()).toBe(true);
    announce(["some other mark"]);
    expect(resent).not.toHaveBeenCalled();
    announce([FIRST_SCREEN]);
    expect(resent).toHaveBeenCalledTimes(1);
    announce([FIRST_SCREEN]);
    expect(resent).toHaveBeenCalledTimes(1);
    // The client's handler cancels what it takes; nothing else gets through either.
    form.addEventListener("submit", (event) => event.preventDefault(), { once: true });
    expect(submit()).toBe(true);
    expect(submit()).toBe(true);
  });

  it("cancels context menus however the start goes", () => {
    store({ token: "t" });
    window.history.replaceState(null, "", "/projects/7");
    builtStartPage();
    chooseStartPage(window, FIRST_SCREEN);
    const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    document.body.dispatchEvent(menu);
    expect(menu.defaultPrevented).toBe(true);
  });
});
