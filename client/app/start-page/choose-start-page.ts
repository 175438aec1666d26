/**
 * Runs in the start page before its first paint: its source is copied there,
 * inline, when the client is built, so it uses nothing from outside itself.
 *
 * Puts the stored theme on the root element, then moves the page that the
 * first render will show into the app's container: the sign-in form for a
 * start without a token at "/" or "/login", the signed-in frame's outline for
 * a start with one at "/" or "/projects". The address becomes "/login" or
 * "/projects", where the guards and the home redirect would take it, so the
 * first render is that page's, and the document takes that page's title. Any
 * other start is left to the script. The container's `data-start-page` says
 * which page is there.
 *
 * The drawn sign-in form never goes to the browser's own submission, which
 * would put what was typed, password and all, into the address: one sent
 * before the client took the form over is held and sent again once the client
 * has marked its first screen (`firstScreenMark`). Context menus are cancelled
 * from the first frame on, as everywhere in the app.
 */
export function chooseStartPage(win: Window & typeof globalThis, firstScreenMark: string): void {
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
    if (pathname !== address) win.history.replaceState(win.history.state, "", address);
    root.innerHTML = template.innerHTML;
    root.dataset.startPage = page ?? "";
    if (template.dataset.title) doc.title = template.dataset.title;
    if (page === "sign-in") holdSubmissionsUntilClientRuns(root);
  }
  for (const id of ["start-sign-in", "start-signed-in"]) doc.getElementById(id)?.remove();

  function holdSubmissionsUntilClientRuns(root: HTMLElement): void {
    const drawn = root.querySelector("form");
    if (drawn === null) return;
    let held = false;
    // Last in the event's way: the client's handler, once there, has cancelled it already.
    doc.addEventListener("submit", (event) => {
      if (event.target !== drawn || event.defaultPrevented) return;
      event.preventDefault();
      held = true;
    });
    if (typeof win.PerformanceObserver !== "function") return;
    const observer = new win.PerformanceObserver((entries) => {
      if (!entries.getEntriesByName(firstScreenMark).length) return;
      observer.disconnect();
      if (held && drawn.isConnected) drawn.requestSubmit();
    });
    observer.observe({ type: "mark", buffered: true });
  }
}
