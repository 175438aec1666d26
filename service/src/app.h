#pragma once

#include <string>

#include "attempt_limiter.h"
#include "captcha.h"
#include "database.h"
#include "google_standin.h"
#include "options.h"
#include "outbox.h"

namespace tamiro {

// Everything a request handler may reach.
struct App {
  Options options;
  std::string publicUrl;
  db::Pool pool;
  Outbox outbox;
  CaptchaTokens captcha;
  GoogleStates googleStates;
  // Failed password and code attempts, per account and per client address.
  AttemptLimiter accountAttempts;
  AttemptLimiter addressAttempts;
  // Checked against when an address has no password, so that it costs what a wrong password costs.
  std::string standInPasswordHash;

  App(Options o, std::string url, const std::string& databasePath, const std::string& outboxFolder)
      : options(std::move(o)),
        publicUrl(std::move(url)),
        pool(databasePath),
        outbox(outboxFolder),
        accountAttempts(5, std::chrono::milliseconds(options.attemptLockMs)),
        addressAttempts(20, std::chrono::milliseconds(options.attemptLockMs)) {}
};

}  // namespace tamiro
