#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <charconv>

namespace tamiro {
namespace {

std::optional<int> parse_int(const std::string& text, int min, int max) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::vector<std::string> default_allowed_origins() {
  return {"tamiro-app://localhost", "http://127.0.0.1:5173", "http://localhost:5173"};
}

std::string default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/tamiro-service";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/tamiro-service";
  }
  return "tamiro-service-data";
}

std::string usage_text() {
  return R"(Usage: tamiro-service [options]

Reference implementation of the Tamiro service.

Options:
  --bind ADDRESS         address to listen on (default 127.0.0.1)
  --port N               port to listen on, 0 picks a free one (default 5080)
  --data DIR             data folder: database and outbox
                         (default $XDG_DATA_HOME/tamiro-service or
                         ~/.local/share/tamiro-service)
  --public-url URL       the service's own address, used in links it hands out
                         (default http://BIND:PORT)
  --allow-origin ORIGIN  origin allowed to call the service from a web page;
                         repeat for several (default tamiro-app://localhost,
                         http://127.0.0.1:5173 and http://localhost:5173)
  --captcha off|local    local: the four guarded requests need a token of the
                         local captcha stand-in; off: tokens are ignored
                         (default local)
  --dev                  enable GET /dev/outbox, which lists the sent e-mails
  --token-lifetime-days N  lifetime of access tokens in days (default 30)
  --password-cost interactive|moderate|min
                         Argon2id cost of password hashes (default
                         interactive); min is for automated tests only
  --threads N            request worker threads (default 64)
  --help                 show this text
)";
}

ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool origins_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      parsed.show_help = true;
      continue;
    }
    if (name == "--dev") {
      o.dev = true;
      continue;
    }
    static const std::vector<std::string> kValued = {"--bind", "--port", "--data", "--public-url",
                                                     "--allow-origin", "--captcha", "--token-lifetime-days",
                                                     "--password-cost", "--threads"};
    if (std::find(kValued.begin(), kValued.end(), name) == kValued.end()) {
      parsed.error = name.rfind("--", 0) == 0 ? "unknown option: " + name : "unexpected argument: " + name;
      return parsed;
    }
    if (i + 1 >= args.size()) {
      parsed.error = "option " + name + " needs a value";
      return parsed;
    }
    const std::string& value = args[++i];
    if (name == "--bind") {
      o.bind = value;
    } else if (name == "--port") {
      auto port = parse_int(value, 0, 65535);
      if (!port) return parsed.error = "--port needs a number from 0 to 65535", parsed;
      o.port = *port;
    } else if (name == "--data") {
      o.data_dir = value;
    } else if (name == "--public-url") {
      o.public_url = value;
      while (!o.public_url.empty() && o.public_url.back() == '/') o.public_url.pop_back();
    } else if (name == "--allow-origin") {
      origins_given = true;
      o.allowed_origins.push_back(value);
    } else if (name == "--captcha") {
      if (value == "off") o.captcha = CaptchaMode::Off;
      else if (value == "local") o.captcha = CaptchaMode::Local;
      else return parsed.error = "--captcha must be off or local", parsed;
    } else if (name == "--token-lifetime-days") {
      auto days = parse_int(value, 1, 3650);
      if (!days) return parsed.error = "--token-lifetime-days needs a number from 1 to 3650", parsed;
      o.token_lifetime_days = *days;
    } else if (name == "--password-cost") {
      if (value == "interactive") o.password_cost = PasswordCost::Interactive;
      else if (value == "moderate") o.password_cost = PasswordCost::Moderate;
      else if (value == "min") o.password_cost = PasswordCost::Minimum;
      else return parsed.error = "--password-cost must be interactive, moderate or min", parsed;
    } else if (name == "--threads") {
      auto threads = parse_int(value, 1, 1024);
      if (!threads) return parsed.error = "--threads needs a number from 1 to 1024", parsed;
      o.threads = *threads;
    } else {
      parsed.error = "unknown option: " + name;
      return parsed;
    }
  }
  if (!origins_given) o.allowed_origins = default_allowed_origins();
  if (o.data_dir.empty()) o.data_dir = default_data_dir();
  return parsed;
}

std::string effective_public_url(const Options& options, int bound_port) {
  if (!options.public_url.empty()) return options.public_url;
  std::string host = options.bind;
  if (host == "0.0.0.0" || host == "::") host = "127.0.0.1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(bound_port);
}

}  // namespace tamiro
