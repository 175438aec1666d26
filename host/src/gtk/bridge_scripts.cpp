/*
 * Holds the scripts that carry a host call between two script worlds sharing one document. The
 * page's side dispatches a request event with an id and a text; the bridge world posts the text to
 * the host's handler and dispatches a response event with the same id. Host callbacks arrive as a
 * third kind of event.
 */
#include "gtk/bridge_scripts.h"

namespace tamiro::gtk {

// Calls and answers cross between the page's world and the bridge world as
// DOM events on the shared document, their details JSON text.
const PageChannel kPageChannel{
    .skipWhen = "",
    .connect = R"JS(
  document.addEventListener("tamiro-host-response", (event) => {
    let message;
    try { message = JSON.parse(event.detail); } catch { return; }
    settle(message);
  });
  document.addEventListener("tamiro-host-callback", (event) => {
    let message;
    try { message = JSON.parse(event.detail); } catch { return; }
    callBack(message);
  });
  const post = (id, text) =>
    document.dispatchEvent(new CustomEvent("tamiro-host-request", { detail: JSON.stringify({ id, text }) }));
)JS",
};

// A request without a number id and a string text gets no response. For the others, a rejected
// post or a reply that is not JSON becomes a response with ok false and the error's text.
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

// `message` is an argument supplied with the call. It is already JSON text, so it becomes the
// event's detail without another encoding.
const char kDeliverCallbackBody[] =
    R"JS(document.dispatchEvent(new CustomEvent("tamiro-host-callback", { detail: message }));)JS";

}  // namespace tamiro::gtk
