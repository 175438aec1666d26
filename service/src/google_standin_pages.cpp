#include <optional>

#include "external_sign_in.h"
#include "html_page.h"
#include "routes.h"
#include "validation.h"

namespace tamiro {
namespace {

constexpr const char* kVerifyPath = "/account/login/google/verify";

// The pages carry sign-in states, codes and tokens: no copies are kept, and
// no other site may show them inside its own.
void keepOutOfCachesAndFrames(httplib::Response& res) {
  res.set_header("Cache-Control", "no-store");
  res.set_header("Content-Security-Policy", "frame-ancestors 'none'");
}

std::string expiredPage() {
  return htmlPage("Sign-in expired",
                  "<h1>This sign-in link has expired</h1>"
                  "<p>Start the Google sign-in again from Tamiro.</p>");
}

std::string accountForm(const std::string& state, const std::string& error, const std::string& email,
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
  return htmlPage("Sign in with Google", body);
}

// Asks the holder of a sign-in waiting at `ticket` for a one-time code, or
// for the recovery sentence when the authenticator is lost.
std::string codeForm(const std::string& ticket, const std::string& error) {
  std::string formStart = "<form method=\"post\" action=\"";
  formStart += kVerifyPath;
  formStart += "\"><input type=\"hidden\" name=\"ticket\" value=\"";
  formStart += htmlEscape(ticket);
  formStart += "\">";
  std::string body =
      "<h1>Two-factor sign-in</h1><p>This account signs in with a one-time code. Enter the six-digit code "
      "that your authenticator app shows for Tamiro.</p>";
  if (!error.empty()) body += "<p class=\"error\" role=\"alert\">" + htmlEscape(error) + "</p>";
  body += formStart;
  body +=
      "<label for=\"oneTimePassword\">One-time code</label><input id=\"oneTimePassword\" "
      "name=\"oneTimePassword\" inputmode=\"numeric\" autocomplete=\"one-time-code\" pattern=\"[0-9]{6}\" "
      "maxlength=\"6\" required autofocus><button type=\"submit\">Verify</button></form>"
      "<details><summary>Lost your authenticator?</summary>";
  body += formStart;
  body +=
      "<label for=\"recoverySentence\">Recovery sentence</label><input id=\"recoverySentence\" "
      "name=\"recoverySentence\" autocomplete=\"off\" required><p>Signing in with the recovery sentence turns "
      "two-factor sign-in off; set it up again in the account settings.</p>"
      "<button type=\"submit\">Sign in</button></form></details>";
  return htmlPage("Two-factor sign-in", body);
}

// Hands the token to the client through its callback link.
void returnToApp(httplib::Response& res, const std::string& token) {
  const std::string target = "tamiro://login-callback?token=" + token;
  res.status = 302;
  res.set_header("Location", target);
  res.set_content(
      htmlPage("Signed in", "<h1>Signed in</h1><p><a href=\"" + htmlEscape(target) + "\">Return to Tamiro</a></p>"),
      "text/html; charset=utf-8");
}

class Form {
 public:
  explicit Form(const std::string& body) { httplib::detail::parse_query_text(body, fields_); }
  std::string operator[](const char* name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? std::string() : it->second;
  }

 private:
  httplib::Params fields_;
};

void googlePage(App& app, Call& call) {
  keepOutOfCachesAndFrames(call.res);
  const std::string state = call.req.get_param_value("state");
  if (state.empty() || !app.googleStates.isLive(state)) return sendHtml(call.res, 400, expiredPage());
  sendHtml(call.res, 200, accountForm(state, "", "", "", ""));
}

void googleSubmit(App& app, Call& call) {
  keepOutOfCachesAndFrames(call.res);
  const Form form(call.body);
  const std::string state = form["state"];
  const std::string email = form["email"];
  const std::string firstName = form["firstName"];
  const std::string lastName = form["lastName"];
  if (state.empty() || !app.googleStates.isLive(state)) return sendHtml(call.res, 400, expiredPage());
  std::vector<std::string> tooLong;
  validation::checkMaxLength(tooLong, firstName, validation::kMaxNameChars, "First name");
  validation::checkMaxLength(tooLong, lastName, validation::kMaxNameChars, "Last name");
  if (!validation::isEmail(email) || firstName.empty() || lastName.empty() || !tooLong.empty()) {
    return sendHtml(call.res, 400,
                    accountForm(state, "Enter a valid e-mail address and both names of at most 100 characters.", email,
                                firstName, lastName));
  }
  if (!app.googleStates.redeem(state)) return sendHtml(call.res, 400, expiredPage());
  const ExternalSignIn signIn = signInExternalUser(app, email, firstName, lastName);
  if (!signIn.token.empty()) return returnToApp(call.res, signIn.token);
  sendHtml(call.res, 200, codeForm(app.googleCodeStates.issue(call.req.remote_addr, signIn.awaitingAccount), ""));
}

void googleVerify(App& app, Call& call) {
  keepOutOfCachesAndFrames(call.res);
  const Form form(call.body);
  const std::string ticket = form["ticket"];
  const SecondFactorAnswer answer{form["oneTimePassword"], form["recoverySentence"]};
  const std::optional<int64_t> account = ticket.empty() ? std::nullopt : app.googleCodeStates.accountOf(ticket);
  if (!account) return sendHtml(call.res, 400, expiredPage());
  if (answer.oneTimePassword.empty() && answer.recoverySentence.empty()) {
    return sendHtml(call.res, 400, codeForm(ticket, "Enter the six-digit code, or the recovery sentence."));
  }
  try {
    const std::string token =
        finishExternalSignIn(app, call.req, *account, answer, [&] { return app.googleCodeStates.redeem(ticket); });
    returnToApp(call.res, token);
  } catch (const ApiError& error) {
    if (error.status == 400) return sendHtml(call.res, 400, expiredPage());
    if (error.retryAfterSeconds > 0) call.res.set_header("Retry-After", std::to_string(error.retryAfterSeconds));
    const std::string message = error.status == 429 ? "Too many failed attempts; try again in " +
                                                          std::to_string(error.retryAfterSeconds) + " seconds."
                                                    : error.detail;
    sendHtml(call.res, error.status, codeForm(ticket, message));
  }
}

}  // namespace

void addGoogleStandinPages(Router& router, App& app) {
  // Without the stand-in the service has no Google sign-in, and the pages do not exist.
  if (!app.options.googleStandin) return;
  router.add("GET", "/account/login/google/authorize", ErrorStyle::Message,
             [&app](Call& call) { googlePage(app, call); });
  router.add("POST", "/account/login/google/authorize", ErrorStyle::Message,
             [&app](Call& call) { googleSubmit(app, call); });
  router.add("POST", kVerifyPath, ErrorStyle::Message, [&app](Call& call) { googleVerify(app, call); });
}

}  // namespace tamiro
