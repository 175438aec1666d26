#include "gtk/bridge_scripts.h"

namespace tamiro::gtk {

const char kPageBridgeScript[] = R"JS((() => {
  if (window.__TAMIRO_HOST__ !== undefined) return;
  const pending = new Map();
  const callbacks = new Map();
  let nextRequest = 1;
  let nextCallback = 1 + Math.floor(Math.random() * 1000000);

  document.addEventListener("tamiro-host-response", (event) => {
    let message;
    try { message = JSON.parse(event.detail); } catch { return; }
    const call = pending.get(message.id);
    if (!call) return;
    pending.delete(message.id);
    if (message.ok) call.resolve(message.value); else call.reject(message.error);
  });

  document.addEventListener("tamiro-host-callback", (event) => {
    let message;
    try { message = JSON.parse(event.detail); } catch { return; }
    const entry = callbacks.get(message.handler);
    if (!entry) return;
    if (entry.once) callbacks.delete(message.handler);
    entry.callback(message.message);
  });

  function invoke(command, args = {}, options) {
    void options;
    return new Promise((resolve, reject) => {
      let text;
      try { text = JSON.stringify({ cmd: command, args }); } catch (error) { reject(String(error)); return; }
      const id = nextRequest++;
      pending.set(id, { resolve, reject });
      document.dispatchEvent(new CustomEvent("tamiro-host-request", { detail: JSON.stringify({ id, text }) }));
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

const char kWorldBridgeScript[] = R"JS((() => {
  const handler = window.webkit.messageHandlers.tamiroHost;
  document.addEventListener("tamiro-host-request", async (event) => {
    let request;
    try { request = JSON.parse(event.detail); } catch { return; }
    if (typeof request.id !== "number" || typeof request.text !== "string") return;
    let response;
    try {
      const reply = await handler.postMessage(request.text);
      response = { id: request.id, ok: true, value: JSON.parse(reply) };
    } catch (error) {
      response = { id: request.id, ok: false, error: String(error && error.message !== undefined ? error.message : error) };
    }
    document.dispatchEvent(new CustomEvent("tamiro-host-response", { detail: JSON.stringify(response) }));
  });
})();)JS";

const char kDeliverCallbackBody[] =
    R"JS(document.dispatchEvent(new CustomEvent("tamiro-host-callback", { detail: message }));)JS";

}  // namespace tamiro::gtk
