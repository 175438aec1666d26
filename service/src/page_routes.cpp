/*
 * Registers plain routes that need no tenant scope: a health reply, the captcha script and its
 * tokens, two fixed HTML pages and, in development, a view of the outbox. Handlers that need state
 * capture the App by reference, so it has to outlive the router; the others send constants.
 */
#include "captcha_script.h"
#include "html_page.h"
#include "routes.h"
#include "validation.h"

namespace tamiro {
namespace {

constexpr auto kMessage = ErrorStyle::Message;

// Waits, through list(), for mails still being composed, so one asked for just before this call is
// included. Without a `to` parameter the whole outbox goes out.
void devOutbox(App& app, Call& call) {
  json messages = app.outbox.list();
  const std::string to = validation::lowerAscii(call.req.get_param_value("to"));
  if (!to.empty()) {
    json chosen = json::array();
    for (const auto& message : messages) {
      // Case is ignored but the whole value must match. A message without a `to` counts as empty,
      // which cannot match here.
      if (validation::lowerAscii(message.value("to", "")) == to) chosen.push_back(message);
    }
    messages = chosen;
  }
  // The total is taken after the filter: 2 matches among 5 mails give 2.
  sendJson(call.res, 200, {{"data", messages}, {"totalRecords", messages.size()}});
}

}  // namespace

void addPageRoutes(Router& router, App& app) {
  router.add("GET", "/health", kMessage, [](Call& call) {
    sendJson(call.res, 200, {{"status", "ok"}, {"service", "tamiro-service"}, {"version", "0.1.0"}});
  });
  router.add("GET", "/captcha/api.js", kMessage, [](Call& call) {
    call.res.set_header("Cache-Control", "no-cache");
    call.res.set_content(kCaptchaScript, "text/javascript; charset=utf-8");
  });
  router.add("POST", "/captcha/token", kMessage, [&app](Call& call) {
    sendJson(call.res, 200, {{"token", app.captcha.issue()}});
  });
  router.add("GET", "/support", kMessage, [](Call& call) {
    sendHtml(call.res, 200,
             htmlPage("Tamiro support",
                      "<h1>Tamiro support</h1><p>This is the support page of the local Tamiro "
                      "service. Questions about your organization go to its administrators; "
                      "questions about this installation go to whoever runs it.</p>"));
  });
  router.add("GET", "/terms", kMessage, [](Call& call) {
    sendHtml(call.res, 200,
             htmlPage("Terms of service",
                      "<h1>Terms of service</h1><p>This local Tamiro service is for development "
                      "and evaluation. Data you enter stays in its data folder on this machine; "
                      "e-mails are written to its outbox instead of being sent.</p>"));
  });
  // Decided once, at registration: without the dev option this path is not added, rather than
  // refused per call.
  if (app.options.dev) router.add("GET", "/dev/outbox", kMessage, [&app](Call& call) { devOutbox(app, call); });
}

}  // namespace tamiro
