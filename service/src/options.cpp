/*
 * Turns the command line into the Options the service starts from. describe declares the options
 * once for both parseOptions and usageText, and CLI11 writes the values straight into the Options
 * and Words it is given. After a successful parse, parseOptions maps the words to enum values and
 * fills in an empty origin list or data folder. The public address has to wait until the port is
 * bound, so effectivePublicUrl works it out separately.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <map>

namespace tamiro {
namespace {

// The keys are also the words the option check accepts, through wordsOf; a new mode needs an entry
// here and its word in the help written in describe.
const std::map<std::string, CaptchaMode> kCaptchaModes = {{"off", CaptchaMode::Off}, {"local", CaptchaMode::Local}};
const std::map<std::string, PasswordCost> kPasswordCosts = {
    {"interactive", PasswordCost::Interactive}, {"moderate", PasswordCost::Moderate}, {"min", PasswordCost::Minimum}};

// The words a command line may give for a setting, as CLI11 checks them.
template <typename Setting>
std::vector<std::string> wordsOf(const std::map<std::string, Setting>& words) {
  std::vector<std::string> names;
  names.reserve(words.size());
  for (const auto& [name, setting] : words) names.push_back(name);
  return names;
}

constexpr const char* kAbout = "Reference implementation of the Tamiro service.";

// Values whose meaning is a word are read as text and mapped once parsing has succeeded.
struct Words {
  // Both defaults must be keys of the maps above, because parseOptions looks them up even when the
  // option is not given.
  std::string captcha = "local";
  std::string passwordCost = "interactive";
};

// The app keeps references to o and words and writes to them while parsing, so both must live as
// long as it parses. The defaults named in the help are plain text: changing one in Options or
// Words means changing it here too.
void describe(CLI::App& app, Options& o, Words& words) {
  // CLI11 copies these defaults into an option as it is added, so they have to be set first.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // a repeated option: the last wins
  app.add_option("--bind", o.bind, "address to listen on (default 127.0.0.1)")->type_name("ADDRESS");
  // The empty description keeps the range out of the help, which then shows only the type name;
  // the check still applies.
  app.add_option("--port", o.port,
                 "port to listen on; 0 picks a free one, named on the first line of output "
                 "(default 5080)")
      ->type_name("N")
      ->check(CLI::Range(0, 65535).description(""));
  app.add_option("--data", o.dataDir,
                 "data folder: database and outbox (default $XDG_DATA_HOME/tamiro-service "
                 "or ~/.local/share/tamiro-service)")
      ->type_name("DIR");
  app.add_option("--public-url", o.publicUrl,
                 "the service's own address, used in links it hands out "
                 "(default http://BIND:PORT)")
      ->type_name("URL");
  // TakeAll overrides the last-wins default, and each use takes exactly one value, so two uses
  // give two origins. Origins given here replace the built-in list rather than extend it.
  app.add_option("--allow-origin", o.allowedOrigins,
                 "origin allowed to call the service from a web page; repeat "
                 "for several (default tamiro-app://localhost, "
                 "http://127.0.0.1:5173 and http://localhost:5173)")
      ->type_name("ORIGIN")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->expected(1)
      ->allow_extra_args(false);
  app.add_option("--captcha", words.captcha,
                 "local: the four guarded requests need a token of the local captcha "
                 "stand-in; off: tokens are ignored (default local)")
      ->type_name("off|local")
      ->check(CLI::IsMember(wordsOf(kCaptchaModes)).description(""));
  app.add_flag("--dev", o.dev, "enable GET /dev/outbox, which lists the sent e-mails");
  app.add_flag("--google-standin", o.googleStandin,
               "serve a local stand-in of Google's sign-in page; it signs in as any address typed "
               "into it, so never on a shared service");
  app.add_option("--token-lifetime-days", o.tokenLifetimeDays, "lifetime of access tokens in days (default 30)")
      ->type_name("N")
      ->check(CLI::Range(1, 3650).description(""));
  app.add_option("--password-cost", words.passwordCost,
                 "Argon2id cost of password hashes (default interactive); "
                 "min is for automated tests only")
      ->type_name("interactive|moderate|min")
      ->check(CLI::IsMember(wordsOf(kPasswordCosts)).description(""));
  app.add_option("--max-connections", o.maxConnections,
                 "open connections served at once, each on its own thread (default 512)")
      ->type_name("N")
      ->check(CLI::Range(1, 10000).description(""));
  app.add_option("--max-connections-per-address", o.maxConnectionsPerAddress,
                 "open connections from one client address (default 64)")
      ->type_name("N")
      ->check(CLI::Range(1, 10000).description(""));
  app.add_option("--registrations-per-address", o.registrationsPerAddress,
                 "registrations from one client address in 10 minutes (default 10)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000).description(""));
  app.add_option("--reset-mails-per-address", o.resetMailsPerAddress,
                 "password-reset requests from one client address in an hour (default 5)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000).description(""));
  app.add_option("--reset-mails-per-recipient", o.resetMailsPerRecipient,
                 "password-reset requests for one e-mail address in an hour (default 3)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000).description(""));
}

}  // namespace

std::vector<std::string> defaultAllowedOrigins() {
  return {"tamiro-app://localhost", "http://127.0.0.1:5173", "http://localhost:5173"};
}

// A variable that is set but empty counts as unset. With neither variable the path is relative, so
// it depends on the folder the service is started from.
std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/tamiro-service";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/tamiro-service";
  }
  return "tamiro-service-data";
}

std::string usageText() {
  CLI::App app(kAbout, "tamiro-service");
  Options unused;
  Words words;
  describe(app, unused, words);
  return app.help();
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  CLI::App app(kAbout, "tamiro-service");
  Words words;
  describe(app, o, words);
  // For example, --port 0 is handed over as 0, --port.
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 consumes from the back
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so it must be caught first, or --help would be reported
    // as a mistake.
    parsed.showHelp = true;
    return parsed;
  } catch (const CLI::ParseError& error) {
    // The options may be only partly filled in at this point, so callers look at error before
    // using them.
    parsed.error = error.what();
    return parsed;
  }
  // The lookups cannot miss: IsMember has already turned away any word that is not a key.
  o.captcha = kCaptchaModes.at(words.captcha);
  o.passwordCost = kPasswordCosts.at(words.passwordCost);
  while (!o.publicUrl.empty() && o.publicUrl.back() == '/') o.publicUrl.pop_back();
  if (o.allowedOrigins.empty()) o.allowedOrigins = defaultAllowedOrigins();
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  return parsed;
}

std::string effectivePublicUrl(const Options& options, int boundPort) {
  if (!options.publicUrl.empty()) return options.publicUrl;
  std::string host = options.bind;
  // A wildcard address can be listened on but is no destination for a link, so loopback stands in
  // for it.
  if (host == "0.0.0.0" || host == "::") host = "127.0.0.1";
  // Only an IPv6 address contains a colon here; the brackets keep its colons apart from the one
  // before the port.
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(boundPort);
}

}  // namespace tamiro
