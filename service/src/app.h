#pragma once

#include <string>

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

  App(Options o, std::string url, const std::string& databasePath, const std::string& outboxFolder)
      : options(std::move(o)), publicUrl(std::move(url)), pool(databasePath), outbox(outboxFolder) {}
};

}  // namespace tamiro
