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
  std::string public_url;
  db::Pool pool;
  Outbox outbox;
  CaptchaTokens captcha;
  GoogleStates google_states;

  App(Options o, std::string url, const std::string& database_path, const std::string& outbox_folder)
      : options(std::move(o)), public_url(std::move(url)), pool(database_path), outbox(outbox_folder) {}
};

}  // namespace tamiro
