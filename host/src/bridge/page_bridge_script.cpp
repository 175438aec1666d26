/*
 * Assembles the page's half of the bridge from fixed script pieces and the parts that differ by
 * web view. In the finished script, invoke files a promise under a request number and posts the
 * call; the channel later passes the answer to settle, which finds the promise by that number.
 * Callbacks take a separate path, from transformCallback through their own map to callBack.
 */
#include "bridge/page_bridge_script.h"

namespace tamiro {
namespace {

// Opens the function that kEnd closes, so the pieces are valid JavaScript only when joined. The
// check makes a second run in the same document a no-op; otherwise it would try to redefine a
// property that is not configurable.
constexpr std::string_view kStart = R"JS((() => {
  if (window.__TAMIRO_HOST__ !== undefined) return;
)JS";

// Both handlers ignore messages that are not objects and numbers they don't know. An entry is
// removed before its promise is settled or its one-time callback runs, so a repeated message finds
// nothing.
constexpr std::string_view kState = R"JS(
  const pending = new Map();
  const callbacks = new Map();
  let nextRequest = 1;
  let nextCallback = 1 + Math.floor(Math.random() * 1000000);

  function settle(message) {
    if (message === null || typeof message !== "object") return;
    const call = pending.get(message.id);
    if (!call) return;
    pending.delete(message.id);
    if (message.ok) call.resolve(message.value); else call.reject(message.error);
  }

  function callBack(message) {
    if (message === null || typeof message !== "object") return;
    const entry = callbacks.get(message.handler);
    if (!entry) return;
    if (entry.once) callbacks.delete(message.handler);
    entry.callback(message.message);
  }
)JS";

// invoke serialises before it takes a number, so arguments that JSON cannot hold reject the
// promise and leave no pending entry. The entry is stored before post, so even an immediate answer
// finds it.
constexpr std::string_view kEnd = R"JS(
  function invoke(command, args = {}, options) {
    void options;
    return new Promise((resolve, reject) => {
      let text;
      try { text = JSON.stringify({ cmd: command, args }); } catch (error) { reject(String(error)); return; }
      const id = nextRequest++;
      pending.set(id, { resolve, reject });
      post(id, text);
    });
  }

  function transformCallback(callback, once = false) {
    const id = nextCallback++;
    callbacks.set(id, { callback, once });
    return id;
  }

  Object.defineProperty(window, "__TAMIRO_HOST__", {
    value: Object.freeze({ invoke, transformCallback }),
    writable: false, configurable: false, enumerable: false,
  });

  // Web, mail and telephone links meant for a new window open in the user's
  // default handler; every other click is left alone.
  function watchLinkClicks() {
    document.body.addEventListener("click", (event) => {
      const link = event.target instanceof Element ? event.target.closest("a") : null;
      if (!link) return;
      const address = typeof link.href === "string" ? link.href : "";
      const outside = ["http://", "https://", "mailto:", "tel:"].some((prefix) => address.startsWith(prefix));
      if (address !== "" && outside && link.target === "_blank") {
        event.preventDefault();
        invoke("plugin:shell|open", { path: address }).catch((error) => console.error(error));
      }
    });
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", watchLinkClicks);
  else watchLinkClicks();
})();)JS";

}  // namespace

std::string pageBridgeScript(const PageChannel& channel) {
  std::string script(kStart);
  // The skip test comes before any state is created. The connect part must follow kState, whose
  // settle and callBack it uses, and precede kEnd, whose invoke calls the post it defines.
  if (!channel.skipWhen.empty()) {
    script += "  if (";
    script += channel.skipWhen;
    script += ") return;\n";
  }
  script += kState;
  script += channel.connect;
  script += kEnd;
  return script;
}

}  // namespace tamiro
