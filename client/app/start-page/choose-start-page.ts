/** Names the start page shares with the client it stands in for. */
export interface StartPageNames {
  /** The performance mark the client sets once its first screen is painted. */
  firstScreenMark: string;
  /** The key of the moved history entry's state that keeps the address the program was opened at. */
  openedAtState: string;
}

/**
 * Runs in the start page before its first paint: its source is copied there,
 * inline, when the client is built, so it uses nothing from outside itself.
 *
 * Puts the stored theme on the root element, then moves the page that the
 * first render will show into the app's container: the sign-in form for a
 * start without a token at "/" or "/login", the signed-in frame's outline for
 * a start with one at "/" or "/projects". The address becomes "/login" or
 * "/projects", where the guards and the home redirect would take it, so the
 * first render is that page's, and the document takes that page's title; the
 * entry's state keeps the address it was opened at, which is the one the
 * guards judge. Any other start is left to the script. The container's
 * `data-start-page` says which page is there.
 *
 * Nothing done on the drawn sign-in screen before the client runs is lost.
 * Typing goes into its fields, which the client takes over as they stand. A
 * control pressed meanwhile (by pointer or key, the Enter that sends the form
 * included) shows that it waits and is pressed once, in the order first
 * pressed, when the client has marked its first screen; plain links go where
 * they lead. A button that a field's text enables (`data-needs-text`) is
 * enabled as that field is typed into. The drawn form never goes to the
 * browser's own submission, which would put what was typed, password and all,
 * into the address. Context menus are cancelled from the first frame on, as
 * everywhere in the app.
 */
export function chooseStartPage(win: Window & typeof globalThis, names: StartPageNames): void {
  const doc = win.document;
  doc.addEventListener("contextmenu", (event) => event.preventDefault());
  let token: string | null = null;
  let theme: string | null = null;
  try {
    token = win.localStorage.getItem("token");
    theme = win.localStorage.getItem("app-theme");
  } catch {
    // no storage: a signed-out start in the light theme
  }
  const systemDark = theme === "system" && win.matchMedia?.("(prefers-color-scheme: dark)").matches === true;
  doc.documentElement.classList.add(theme === "dark" || systemDark ? "dark" : "light");

  const { pathname, search, hash } = win.location;
  let page: "sign-in" | "signed-in" | null = null;
  if (search === "" && hash === "") {
    if (token === null && (pathname === "/" || pathname === "/login")) page = "sign-in";
    if (token !== null && (pathname === "/" || pathname === "/projects")) page = "signed-in";
  }
  const root = doc.getElementById("root");
  const template = page === null ? null : doc.getElementById(`start-${page}`);
  if (root !== null && template instanceof win.HTMLTemplateElement && root.childNodes.length === 0) {
    const address = page === "sign-in" ? "/login" : "/projects";
    if (pathname !== address) {
      const state: unknown = win.history.state;
      const kept = typeof state === "object" && state !== null ? state : {};
      win.history.replaceState({ ...kept, [names.openedAtState]: pathname }, "", address);
    }
    root.innerHTML = template.innerHTML;
    root.dataset.startPage = page ?? "";
    if (template.dataset.title) doc.title = template.dataset.title;
    if (page === "sign-in") holdInputUntilClientRuns(root);
  }
  for (const id of ["start-sign-in", "start-signed-in"]) doc.getElementById(id)?.remove();

  function holdInputUntilClientRuns(root: HTMLElement): void {
    const drawn = root.querySelector("form");
    if (drawn === null || typeof win.PerformanceObserver !== "function") return;
    // Each control once, in the order first pressed: pressing again meanwhile
    // is a person asking why nothing happened, not a second request.
    const held = new Set<HTMLElement>();
    let clientRuns = false;
    const hold = (control: HTMLElement) => {
      held.add(control);
      control.setAttribute("data-start-held", "");
      control.setAttribute("aria-busy", "true");
    };
    // Only the controls drawn here: a client that draws its own screen instead
    // (a launch that follows a link) owns every press on it.
    const controls = "button, input[type=submit], input[type=button], [role=button]";
    const drawnControls = new Set(root.querySelectorAll<HTMLElement>(controls));
    const drawnControl = (target: EventTarget | null): HTMLElement | null => {
      const control = target instanceof win.Element ? target.closest<HTMLElement>(controls) : null;
      return control !== null && drawnControls.has(control) ? control : null;
    };
    // First in the event's way, so neither the browser nor a client that is
    // only half there acts on it.
    doc.addEventListener(
      "click",
      (event) => {
        const control = clientRuns ? null : drawnControl(event.target);
        if (control === null) return;
        event.preventDefault();
        event.stopImmediatePropagation();
        hold(control);
      },
      true,
    );
    // A submission that comes by another way than its button (the browser
    // sends Enter through the button) is held as a press of that button.
    // Last in the event's way: the client's handler, once there, has cancelled it already.
    doc.addEventListener("submit", (event) => {
      if (event.target !== drawn || event.defaultPrevented) return;
      event.preventDefault();
      if (!clientRuns) hold(drawn.querySelector<HTMLElement>("[type=submit]") ?? drawn);
    });
    root.addEventListener("input", (event) => {
      const field = event.target;
      if (clientRuns || !(field instanceof win.HTMLInputElement)) return;
      for (const button of field.parentElement?.querySelectorAll<HTMLButtonElement>(":scope > [data-needs-text]") ??
        []) {
        button.disabled = field.value === "";
      }
    });
    const observer = new win.PerformanceObserver((entries) => {
      if (!entries.getEntriesByName(names.firstScreenMark).length) return;
      observer.disconnect();
      clientRuns = true;
      for (const control of held) {
        control.removeAttribute("data-start-held");
        control.removeAttribute("aria-busy");
      }
      for (const control of held) {
        if (!control.isConnected) continue;
        if (control instanceof win.HTMLFormElement) control.requestSubmit();
        else control.click();
      }
      held.clear();
      drawnControls.clear();
    });
    observer.observe({ type: "mark", buffered: true });
  }
}
