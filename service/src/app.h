#pragma once

#include <string>

#include "attempt_limiter.h"
#include "captcha.h"
#include "database.h"
#include "google_standin.h"
#include "options.h"
#include "outbox.h"
#include "rate_limiter.h"

namespace tamiro {

// Everything a request handler may reach.
struct App {
  Options options;
  std::string publicUrl;
  db::Pool pool;
  Outbox outbox;  // ends before pool: the mails it composes later read the database
  CaptchaTokens captcha;
  GoogleStates googleStates;
  GoogleStates googleCodeStates;  // Google sign-ins waiting for a one-time code
  // Failed password and code attempts, per account and per client address.
  AttemptLimiter accountAttempts;
  AttemptLimiter addressAttempts;
  // Registrations per client address, and password-reset requests per
  // client address and per e-mail address asked for.
  RateLimiter registrations;
  RateLimiter resetMailsByAddress;
  RateLimiter resetMailsByRecipient;
  // Checked against when an address has no password, so that it costs what a wrong password costs.
  std::string standInPasswordHash;

  App(Options o, std::string url, const std::string& databasePath, const std::string& outboxFolder)
      : options(std::move(o)),
        publicUrl(std::move(url)),
        pool(databasePath),
        outbox(outboxFolder),
        accountAttempts(5, std::chrono::milliseconds(options.attemptLockMs)),
        addressAttempts(20, std::chrono::milliseconds(options.attemptLockMs)),
        registrations(options.registrationsPerAddress, std::chrono::minutes(10)),
        resetMailsByAddress(options.resetMailsPerAddress, std::chrono::hours(1)),
        resetMailsByRecipient(options.resetMailsPerRecipient, std::chrono::hours(1)) {}
};

}  // namespace tamiro
