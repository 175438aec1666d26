// The start page's first frame (the screen the build drew into it) goes on
// screen before the client's code is read and run: that code, most of it React,
// would otherwise hold the frame back. A window not shown yet runs no frames,
// so the code also starts after a short wait without one.
const FRAMELESS_START_MS = 200;

let started = false;
function startClient() {
  if (started) return;
  started = true;
  import("./start-client").catch((error: unknown) => {
    console.error("The client could not be started", error);
  });
}

requestAnimationFrame(() => setTimeout(startClient, 0));
setTimeout(startClient, FRAMELESS_START_MS);
