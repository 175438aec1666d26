/**
 * Runs in the start page before its first paint: its source is copied there,
 * inline, when the client is built, so it uses nothing from outside itself.
 *
 * Puts the stored theme on the root element, then moves the page that the
 * first render will show into the app's container: the sign-in form for a
 * start without a token at "/" or "/login", the signed-in frame's outline for
 * a start with one at "/" or "/projects". The address becomes "/login" or
 * "/projects", where the guards and the home redirect would take it, so the
 * first render is that page's. Any other start is left to the script. The
 * container's `data-start-page` says which page is there.
 */
export function chooseStartPage(win: Window & typeof globalThis): void {
  const doc = win.document;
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
  }
  for (const id of ["start-sign-in", "start-signed-in"]) doc.getElementById(id)?.remove();
}
