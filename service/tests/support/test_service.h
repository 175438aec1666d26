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

using json = nlohmann::json;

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
  explicit TestService(Options options = default_options());
  // Serves from an existing folder, which is left in place afterwards.
  TestService(Options options, const std::string& data_dir);
  ~TestService();

  static Options default_options();

  int port() const { return port_; }
  const std::string& data_dir() const { return data_dir_; }
  const Router& router() const { return service_->router(); }

  Reply send(const std::string& method, const std::string& path, const Headers& headers = {},
             const std::string& body = "", const std::string& content_type = "application/json");
  Reply get(const std::string& path, const Headers& h = {}) { return send("GET", path, h); }
  Reply post(const std::string& path, const json& body, const Headers& h = {}) { return send("POST", path, h, body.dump()); }
  Reply put(const std::string& path, const json& body, const Headers& h = {}) { return send("PUT", path, h, body.dump()); }
  Reply del(const std::string& path, const Headers& h = {}) { return send("DELETE", path, h); }

  // Conveniences for setting up scenarios.
  void register_user(const std::string& email, const std::string& password = kPassword);
  std::string login(const std::string& email, const std::string& password = kPassword);
  std::string new_user(const std::string& email);  // registers and signs in, returns the token
  std::string create_tenant(const std::string& token, const std::string& name);
  std::string create_project(const Headers& h, const std::string& title = "Project");
  std::string create_request(const Headers& h, const std::string& project_id, double amount = 10);
  // Invites `email` into the tenant, registers through the link and returns the new member's token.
  std::string join_through_invite(const Headers& admin, const std::string& email);
  void set_role(const Headers& admin, const std::string& email, const std::string& role);
  json outbox_for(const std::string& email);

  static constexpr const char* kPassword = "Correct!Horse9";

 private:
  void start(Options options);

  std::string data_dir_;
  bool owns_data_dir_ = true;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  int port_ = -1;
};

std::string unique_email(const std::string& stem);

}  // namespace tamiro::testing
