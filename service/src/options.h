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
  std::string dataDir;    // empty: the per-user default folder
  std::string publicUrl;  // empty: derived from bind and port
  std::vector<std::string> allowedOrigins;
  CaptchaMode captcha = CaptchaMode::Local;
  bool dev = false;
  bool googleStandin = false;  // serve the local stand-in of Google's sign-in
  int tokenLifetimeDays = 30;
  PasswordCost passwordCost = PasswordCost::Interactive;
  int maxConnections = 512;
  int maxConnectionsPerAddress = 64;
  // Deadlines of a request's head and body, and the pace a body must keep
  // after its grace period; fixed but for tests.
  int headDeadlineMs = 10000;
  int bodyDeadlineMs = 120000;     // routes that take large bodies
  int smallBodyDeadlineMs = 5000;  // routes that take small forms
  int bodyPaceGraceMs = 5000;
  int minBodyBytesPerSecond = 1024;
  // First lock after too many failed sign-in attempts; fixed but for tests.
  int attemptLockMs = 30000;
  // Requests anyone may make without signing in that cost hashing or a mail.
  int registrationsPerAddress = 10;  // per client address in 10 minutes
  int resetMailsPerAddress = 5;      // password-reset requests per client address in an hour
  int resetMailsPerRecipient = 3;    // password-reset requests for one e-mail address in an hour
};

struct ParsedOptions {
  Options options;
  bool showHelp = false;
  std::string error;  // non-empty when the command line is unusable
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usageText();
std::string defaultDataDir();
std::vector<std::string> defaultAllowedOrigins();

// The address the service hands out in links to itself.
std::string effectivePublicUrl(const Options& options, int boundPort);

}  // namespace tamiro
