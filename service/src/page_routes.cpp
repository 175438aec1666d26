#include "captcha_script.h"
#include "routes.h"
#include "session.h"
#include "validation.h"

namespace tamiro {
namespace {

constexpr auto kMessage = ErrorStyle::Message;

std::string page(const std::string& title, const std::string& body) {
  return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,initial-scale=1\"><title>" +
         htmlEscape(title) +
         "</title><style>body{font:16px/1.5 system-ui,sans-serif;max-width:40rem;margin:3rem auto;padding:0 1rem;"
         "color:#18181b}label{display:block;margin:.75rem 0 .25rem}input{width:100%;padding:.5rem;box-sizing:"
         "border-box}button{margin-top:1rem;padding:.5rem 1.5rem}.error{color:#b91c1c}</style></head><body>" +
         body + "</body></html>";
}

void sendHtml(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_content(html, "text/html; charset=utf-8");
}

std::string googleForm(const std::string& state, const std::string& error, const std::string& email,
                       const std::string& firstName, const std::string& lastName) {
  std::string body =
      "<h1>Sign in with Google</h1><p>This is the local stand-in for the identity provider. "
      "Enter the account to sign in as.</p>";
  if (!error.empty()) body += "<p class=\"error\">" + htmlEscape(error) + "</p>";
  body +=
      "<form method=\"post\" action=\"/account/login/google/authorize\">"
      "<input type=\"hidden\" name=\"state\" value=\"" +
      htmlEscape(state) +
      "\">"
      "<label for=\"email\">E-mail</label><input id=\"email\" name=\"email\" type=\"email\" required value=\"" +
      htmlEscape(email) +
      "\"><label for=\"firstName\">First name</label><input id=\"firstName\" "
      "name=\"firstName\" required value=\"" +
      htmlEscape(firstName) +
      "\"><label for=\"lastName\">Last name"
      "</label><input id=\"lastName\" name=\"lastName\" required value=\"" +
      htmlEscape(lastName) + "\"><button type=\"submit\">Continue</button></form>";
  return page("Sign in with Google", body);
}

void googlePage(App& app, Call& call) {
  const std::string state = call.req.get_param_value("state");
  if (state.empty() || !app.googleStates.isLive(state)) {
    sendHtml(call.res, 400,
             page("Sign-in expired",
                  "<h1>This sign-in link has expired</h1>"
                  "<p>Start the Google sign-in again from Tamiro.</p>"));
    return;
  }
  sendHtml(call.res, 200, googleForm(state, "", "", "", ""));
}

void googleSubmit(App& app, Call& call) {
  httplib::Params form;
  httplib::detail::parse_query_text(call.body, form);
  const auto field = [&form](const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  };
  const std::string state = field("state");
  const std::string email = field("email");
  const std::string firstName = field("firstName");
  const std::string lastName = field("lastName");
  if (state.empty() || !app.googleStates.isLive(state)) {
    sendHtml(call.res, 400,
             page("Sign-in expired",
                  "<h1>This sign-in link has expired</h1>"
                  "<p>Start the Google sign-in again from Tamiro.</p>"));
    return;
  }
  std::vector<std::string> tooLong;
  validation::checkMaxLength(tooLong, firstName, validation::kMaxNameChars, "First name");
  validation::checkMaxLength(tooLong, lastName, validation::kMaxNameChars, "Last name");
  if (!validation::isEmail(email) || firstName.empty() || lastName.empty() || !tooLong.empty()) {
    sendHtml(call.res, 400,
             googleForm(state, "Enter a valid e-mail address and both names of at most 100 characters.", email,
                        firstName, lastName));
    return;
  }
  if (!app.googleStates.redeem(state)) {
    sendHtml(call.res, 400, page("Sign-in expired", "<h1>This sign-in link has expired</h1>"));
    return;
  }
  const std::string token = signInExternalUser(app, email, firstName, lastName);
  const std::string target = "tamiro://login-callback?token=" + token;
  call.res.status = 302;
  call.res.set_header("Location", target);
  call.res.set_header("Cache-Control", "no-store");
  call.res.set_content(
      page("Signed in", "<h1>Signed in</h1><p><a href=\"" + htmlEscape(target) + "\">Return to Tamiro</a></p>"),
      "text/html; charset=utf-8");
}

void devOutbox(App& app, Call& call) {
  json messages = app.outbox.list();
  const std::string to = validation::lowerAscii(call.req.get_param_value("to"));
  if (!to.empty()) {
    json chosen = json::array();
    for (const auto& message : messages) {
      if (validation::lowerAscii(message.value("to", "")) == to) chosen.push_back(message);
    }
    messages = chosen;
  }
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
             page("Tamiro support",
                  "<h1>Tamiro support</h1><p>This is the support page of the local Tamiro "
                  "service. Questions about your organization go to its administrators; "
                  "questions about this installation go to whoever runs it.</p>"));
  });
  router.add("GET", "/terms", kMessage, [](Call& call) {
    sendHtml(call.res, 200,
             page("Terms of service",
                  "<h1>Terms of service</h1><p>This local Tamiro service is for development "
                  "and evaluation. Data you enter stays in its data folder on this machine; "
                  "e-mails are written to its outbox instead of being sent.</p>"));
  });
  if (app.options.googleStandin) {
    router.add("GET", "/account/login/google/authorize", kMessage, [&app](Call& call) { googlePage(app, call); });
    router.add("POST", "/account/login/google/authorize", kMessage, [&app](Call& call) { googleSubmit(app, call); });
  }
  if (app.options.dev) router.add("GET", "/dev/outbox", kMessage, [&app](Call& call) { devOutbox(app, call); });
}

}  // namespace tamiro
