#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tamiro {

enum class CaptchaMode { Off, Local };
enum class PasswordCost { Interactive, Moderate, Minimum };

struct Options {
  std::string bind = "127.0.0.1";
  int port = 5080;
  std::string data_dir;     // empty: the per-user default folder
  std::string public_url;   // empty: derived from bind and port
  std::vector<std::string> allowed_origins;
  CaptchaMode captcha = CaptchaMode::Local;
  bool dev = false;
  int token_lifetime_days = 30;
  PasswordCost password_cost = PasswordCost::Interactive;
  int threads = 64;
};

struct ParsedOptions {
  Options options;
  bool show_help = false;
  std::string error;  // non-empty when the command line is unusable
};

ParsedOptions parse_options(const std::vector<std::string>& args);
std::string usage_text();
std::string default_data_dir();
std::vector<std::string> default_allowed_origins();

// The address the service hands out in links to itself.
std::string effective_public_url(const Options& options, int bound_port);

}  // namespace tamiro
