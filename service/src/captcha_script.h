#pragma once

namespace tamiro {

// The local captcha stand-in: the provider's explicit-render interface
// (render, reset, remove, getResponse) backed by tokens from POST /captcha/token.
inline constexpr const char* kCaptchaScript = R"js((function () {
  "use strict";
  var script = document.currentScript;
  var base = script && script.src ? new URL(script.src).origin : "";
  var onload = script && script.src ? new URL(script.src).searchParams.get("onload") : null;
  var widgets = {};
  var next = 0;
  var REFRESH_MS = 240000;

  function resolve(container) {
    return typeof container === "string" ? document.querySelector(container) : container;
  }

  function show(widget, text, ok) {
    widget.label.textContent = text;
    widget.mark.style.background = ok ? "#16a34a" : "#d4d4d8";
  }

  function challenge(widget) {
    clearTimeout(widget.timer);
    widget.token = "";
    show(widget, "Verifying\u2026", false);
    fetch(base + "/captcha/token", { method: "POST" })
      .then(function (answer) {
        if (!answer.ok) throw new Error("status " + answer.status);
        return answer.json();
      })
      .then(function (body) {
        if (widget.removed) return;
        widget.token = body.token;
        show(widget, "Verified locally", true);
        if (typeof widget.params.callback === "function") widget.params.callback(body.token);
        widget.timer = setTimeout(function () { challenge(widget); }, REFRESH_MS);
      })
      .catch(function () {
        if (widget.removed) return;
        show(widget, "Verification failed", false);
        if (typeof widget.params["error-callback"] === "function") widget.params["error-callback"]("local");
        if (widget.params.retry !== "never") {
          widget.timer = setTimeout(function () { challenge(widget); }, widget.params["retry-interval"] || 8000);
        }
      });
  }

  function render(container, params) {
    var host = resolve(container);
    if (!host) throw new Error("turnstile: container not found");
    var id = "local-" + ++next;
    var box = document.createElement("div");
    box.setAttribute("data-turnstile-id", id);
    box.setAttribute("role", "status");
    box.style.cssText = "box-sizing:border-box;display:flex;align-items:center;gap:10px;min-width:300px;" +
      "width:100%;height:65px;padding:0 14px;border:1px solid #d4d4d8;border-radius:6px;background:#fafafa;" +
      "font:14px/1.2 system-ui,sans-serif;color:#27272a";
    var mark = document.createElement("span");
    mark.style.cssText = "width:18px;height:18px;border-radius:50%;flex:none";
    var label = document.createElement("span");
    box.appendChild(mark);
    box.appendChild(label);
    host.appendChild(box);
    var widget = { id: id, box: box, mark: mark, label: label, params: params || {}, token: "", removed: false };
    widgets[id] = widget;
    challenge(widget);
    return id;
  }

  window.turnstile = {
    render: render,
    reset: function (id) {
      var widget = widgets[id] || widgets[Object.keys(widgets)[0]];
      if (widget) challenge(widget);
    },
    remove: function (id) {
      var widget = widgets[id];
      if (!widget) return;
      widget.removed = true;
      clearTimeout(widget.timer);
      if (widget.box.parentNode) widget.box.parentNode.removeChild(widget.box);
      delete widgets[id];
    },
    getResponse: function (id) {
      var widget = widgets[id];
      return widget ? widget.token : undefined;
    },
    ready: function (fn) { fn(); }
  };

  if (onload && typeof window[onload] === "function") window[onload]();
})();
)js";

}  // namespace tamiro
