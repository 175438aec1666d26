/*
 * Supplies the WebView2 half of the page bridge: top-level documents connect, an incoming object
 * with a numeric handler goes to callBack, other objects to settle, and the rest are ignored.
 */
#include "win/bridge_scripts.h"

namespace tamiro::win {

const PageChannel kPageChannel{
    .skipWhen = "!window.chrome || !window.chrome.webview || window !== window.top",
    .connect = R"JS(
  const channel = window.chrome.webview;
  channel.addEventListener("message", (event) => {
    const message = event.data;
    if (message === null || typeof message !== "object") return;
    if (typeof message.handler === "number") callBack(message);
    else settle(message);
  });
  const post = (id, text) => channel.postMessage({ id, text });
)JS",
};

}  // namespace tamiro::win
