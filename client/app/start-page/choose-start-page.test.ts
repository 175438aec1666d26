import { afterEach, describe, expect, it, vi } from "vitest";
import { chooseStartPage } from "./choose-start-page";

const FIRST_SCREEN = "test:first-screen";
const NAMES = { firstScreenMark: FIRST_SCREEN, openedAtState: "test:opened-at" };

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
  window.history.replaceState(null, "", "/");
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
    chooseStartPage(window, NAMES);
    expect(root.querySelector("[data-page]")?.getAttribute("data-page")).toBe(page);
    expect(root.dataset.startPage).toBe(page);
    expect(document.title).toBe(page === "sign-in" ? "Login · Tamiro" : "Projects · Tamiro");
    expect(document.documentElement.className).toBe(theme);
    // the address is the one the first render would move to; its entry keeps the one opened
    expect(window.location.pathname).toBe(page === "sign-in" ? "/login" : "/projects");
    expect(window.history.state).toEqual({ [NAMES.openedAtState]: "/" });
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
    chooseStartPage(window, NAMES);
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
    chooseStartPage(window, NAMES);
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
      chooseStartPage(window, NAMES);
      expect(root.dataset.startPage).toBe("sign-in");
      expect(document.documentElement.className).toBe("light");
    } finally {
      vi.restoreAllMocks();
    }
  });

  it("runs from its own source alone, as the start page runs it", () => {
    store({ token: "t", "app-theme": "dark" });
    const root = builtStartPage();
    new Function(`(${chooseStartPage.toString()})(window, ${JSON.stringify(NAMES)});`)();
    expect(root.dataset.startPage).toBe("signed-in");
    expect(document.documentElement.className).toBe("dark");
  });

  describe("before the client runs, on the drawn sign-in screen", () => {
    // The marks the page's observer would hear of, handed over by the test.
    let announce = (_names: string[]) => {};
    function drawnSignIn() {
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
      document.body.innerHTML =
        '<div id="root"></div><template id="start-sign-in"><form>' +
        '<div><input id="password"><button type="button" data-needs-text disabled>Show password</button></div>' +
        '<button type="submit">Sign in</button></form>' +
        '<button type="button">Google<svg></svg></button><button type="button">Gone</button>' +
        '<a href="/register">Get started</a></template>';
      const root = document.getElementById("root")!;
      chooseStartPage(window, NAMES);
      // What reaches the page's own handlers, as the client's would be.
      const reached: string[] = [];
      root.addEventListener("click", (event) => {
        reached.push((event.target as Element).closest("a, button")!.textContent!);
        event.preventDefault();
      });
      const control = (text: string) =>
        [...root.querySelectorAll<HTMLElement>("a, button")].find((element) => element.textContent === text)!;
      const form = root.querySelector("form")!;
      return { root, reached, control, form };
    }
    const submitted = (form: HTMLFormElement) => {
      const event = new Event("submit", { bubbles: true, cancelable: true });
      form.dispatchEvent(event);
      return event.defaultPrevented;
    };

    it("holds each pressed control, showing that it waits, and presses it once when the first screen is marked", () => {
      const { reached, control, form } = drawnSignIn();
      control("Google")
        .querySelector("svg")!
        .dispatchEvent(new MouseEvent("click", { bubbles: true }));
      control("Gone").click();
      control("Sign in").click();
      control("Google").click();
      // Enter in a field, where the engine submits without the button
      expect(submitted(form)).toBe(true);
      expect(reached).toEqual([]);
      for (const text of ["Google", "Sign in", "Gone"]) {
        expect(control(text).getAttribute("aria-busy")).toBe("true");
        expect(control(text).hasAttribute("data-start-held")).toBe(true);
      }
      const gone = control("Gone");
      gone.remove();

      announce(["some other mark"]);
      expect(reached).toEqual([]);
      announce([FIRST_SCREEN]);
      expect(reached).toEqual(["Google", "Sign in"]);
      expect(document.querySelectorAll("[aria-busy], [data-start-held]")).toHaveLength(0);
      expect(gone.hasAttribute("aria-busy")).toBe(false);

      // From then on every press is the client's, once, as it comes.
      control("Google").click();
      expect(reached).toEqual(["Google", "Sign in", "Google"]);
      announce([FIRST_SCREEN]);
      expect(reached).toHaveLength(3);
    });

    it("lets plain links, and the controls of a screen the client draws in its place, go their way", () => {
      const { root, reached, control } = drawnSignIn();
      control("Get started").click();
      // a launch that follows a link: the client draws its own screen and never marks the drawn one's
      root.innerHTML = '<button type="button">Google</button>';
      control("Google").click();
      expect(reached).toEqual(["Get started", "Google"]);
      expect(document.querySelectorAll("[aria-busy]")).toHaveLength(0);
    });

    it("never lets the drawn form go to the browser's own submission, before the client runs or after", () => {
      const { form } = drawnSignIn();
      const resent = vi.spyOn(form, "requestSubmit").mockImplementation(() => {});
      expect(submitted(form)).toBe(true);
      announce([FIRST_SCREEN]);
      // held as a press of its button, which the page's handler above took
      expect(resent).not.toHaveBeenCalled();
      expect(submitted(form)).toBe(true);
      form.addEventListener("submit", (event) => event.preventDefault(), { once: true });
      expect(submitted(form)).toBe(true);
    });

    it("enables a button that needs text as its field is typed into", () => {
      const { control, root } = drawnSignIn();
      const field = root.querySelector("input")!;
      const type = (value: string) => {
        field.value = value;
        field.dispatchEvent(new Event("input", { bubbles: true }));
      };
      type("s");
      expect(control("Show password")).toBeEnabled();
      type("");
      expect(control("Show password")).toBeDisabled();
    });
  });

  it("cancels context menus however the start goes", () => {
    store({ token: "t" });
    window.history.replaceState(null, "", "/projects/7");
    builtStartPage();
    chooseStartPage(window, NAMES);
    const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    document.body.dispatchEvent(menu);
    expect(menu.defaultPrevented).toBe(true);
  });
});
