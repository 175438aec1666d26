#pragma once

#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "options.h"
#include "router.h"
#include "service.h"

namespace tamiro::testing {

using nlohmann::json;

struct Reply {
  int status = 0;
  json body;         // parsed when the answer is JSON, else null
  std::string text;  // the raw body
  httplib::Headers headers;
};

struct Headers {
  std::string token;
  std::string tenant;
};

// A real service on an ephemeral loopback port with a fresh data folder,
// served from a thread of the test process.
class TestService {
 public:
  explicit TestService(Options options = defaultOptions());
  // Serves from an existing folder, which is left in place afterwards.
  TestService(Options options, const std::string& dataDir);
  ~TestService();

  static Options defaultOptions();

  int port() const { return port_; }
  const std::string& dataDir() const { return dataDir_; }
  const Router& router() const { return service_->router(); }

  Reply send(const std::string& method, const std::string& path, const Headers& headers = {},
             const std::string& body = "", const std::string& contentType = "application/json");
  Reply get(const std::string& path, const Headers& h = {}) { return send("GET", path, h); }
  Reply post(const std::string& path, const json& body, const Headers& h = {}) {
    return send("POST", path, h, body.dump());
  }
  Reply put(const std::string& path, const json& body, const Headers& h = {}) {
    return send("PUT", path, h, body.dump());
  }
  Reply del(const std::string& path, const Headers& h = {}) { return send("DELETE", path, h); }

  // Conveniences for setting up scenarios.
  void registerUser(const std::string& email, const std::string& password = kPassword);
  std::string login(const std::string& email, const std::string& password = kPassword);
  std::string newUser(const std::string& email);  // registers and signs in, returns the token
  std::string createTenant(const std::string& token, const std::string& name);
  std::string createProject(const Headers& h, const std::string& title = "Project");
  std::string createRequest(const Headers& h, const std::string& projectId, double amount = 10);
  // Invites `email` into the tenant, registers through the link and returns the new member's token.
  std::string joinThroughInvite(const Headers& admin, const std::string& email);
  void setRole(const Headers& admin, const std::string& email, const std::string& role);
  json outboxFor(const std::string& email);

  static constexpr const char* kPassword = "Correct!Horse9";

 private:
  void start(Options options);

  std::string dataDir_;
  bool ownsDataDir_ = true;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  int port_ = -1;
};

std::string uniqueEmail(const std::string& stem);

// The Retry-After of an answer in seconds, or 0 without one.
int retryAfter(const Reply& reply);

// The one-time code of a two-factor key (base32) at now + offsetSeconds.
std::string codeFor(const std::string& base32Key, int64_t offsetSeconds = 0);
// A code that the key's steps around now do not have.
std::string wrongCode(const std::string& base32Key);

struct TwoFactorSetUp {
  std::string key;  // base32
  std::string recoverySentence;
};
// Turns two-factor sign-in on for the account of `token`, with the code of the step before now.
TwoFactorSetUp enableTwoFactor(TestService& service, const std::string& token);

}  // namespace tamiro::testing
