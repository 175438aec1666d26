// The start page's first frame (the screen the build drew into it) goes on
// screen before the client's code is read and run: that code, most of it React,
// would otherwise hold the frame back. A window not shown yet runs no frames,
// so the code also starts after a short wait without one.
const FRAMELESS_START_MS = 200;

// The code of the screen each start page stands for, asked for beside the
// client's own rather than once that has run; the client's lazy pages then
// find it there. A failed load shows when the page itself is loaded.
const START_PAGE_SCREENS: Record<string, () => Promise<unknown>[]> = {
  "sign-in": () => [import("@/accounts/sign-in/SignInPage")],
  "signed-in": () => [import("@/app/layout/SignedInFrame"), import("@/projects/list/ProjectListPage")],
};

let started = false;
function startClient() {
  if (started) return;
  started = true;
  const startPage = document.getElementById("root")?.dataset.startPage ?? "";
  for (const screen of START_PAGE_SCREENS[startPage]?.() ?? []) screen.catch(() => {});
  import("./start-client").catch((error: unknown) => {
    console.error("The client could not be started", error);
  });
}

requestAnimationFrame(() => setTimeout(startClient, 0));
setTimeout(startClient, FRAMELESS_START_MS);
