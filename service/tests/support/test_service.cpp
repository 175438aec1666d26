/*
 * Runs a Service on a thread of the test process and talks to it over real HTTP. Both constructors
 * go through start, and the destructor takes the same steps back. Every request passes through
 * send, which turns the answer into a Reply. The scenario helpers build on it and on each other,
 * as newUser does on registerUser and login. Where they check a status and find another, they
 * throw, so a scenario that could not be set up ends the test at once instead of failing some
 * later expectation.
 */
#include "support/test_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <csignal>
#include <filesystem>

#include "crypto.h"
#include "http_support.h"
#include "totp.h"

namespace tamiro::testing {

Options TestService::defaultOptions() {
  Options options;
  // Port 0 lets the system choose a free port, so services can run side by side; start keeps the
  // number that bind returns.
  options.port = 0;
  options.dev = true;
  options.captcha = CaptchaMode::Off;
  // Hashing at the lowest cost keeps tests that register many users quick. A test that needs
  // hashing to take time sets its own cost.
  options.passwordCost = PasswordCost::Minimum;
  options.allowedOrigins = {"http://127.0.0.1:4181"};
  // Tests register and reset from 127.0.0.1 all the time; those of the limits set their own.
  options.registrationsPerAddress = 100000;
  options.resetMailsPerAddress = 100000;
  options.resetMailsPerRecipient = 100000;
  return options;
}

namespace {
// A client still sending a body the service has refused must not end the test run.
[[maybe_unused]] const bool kIgnoreBrokenPipes = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}  // namespace

TestService::TestService(Options options) {
  // mkdtemp writes the chosen name over the X characters, so it needs a writable array and not a
  // string literal.
  char pattern[] = "/tmp/tamiro-service-test-XXXXXX";
  dataDir_ = ::mkdtemp(pattern);
  start(std::move(options));
}

// Clearing ownsDataDir_ keeps the destructor from deleting the caller's folder, so a later service
// can open the same data.
TestService::TestService(Options options, const std::string& dataDir) : dataDir_(dataDir), ownsDataDir_(false) {
  start(std::move(options));
}

// Binds on the calling thread before run starts on the other, so port_ is set and a failed bind
// throws before there is a thread to join. The folder chosen by the constructor replaces any
// dataDir in the options.
void TestService::start(Options options) {
  options.dataDir = dataDir_;
  service_ = std::make_unique<Service>(options);
  port_ = service_->bind();
  if (port_ < 0) throw std::runtime_error("test service could not bind");
  thread_ = std::thread([this] { service_->run(); });
}

// The order matters. stop makes run return, the join waits for that, and only then is the service
// destroyed, as the thread uses it until the end. The folder goes last, when the service no longer
// has files open in it.
TestService::~TestService() {
  service_->stop();
  thread_.join();
  service_.reset();
  if (ownsDataDir_) std::filesystem::remove_all(dataDir_);
}

Reply TestService::send(const std::string& method, const std::string& path, const Headers& headers,
                        const std::string& body, const std::string& contentType) {
  // A client for each call lets several test threads send at once without sharing a connection.
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30, 0);
  httplib::Headers sent;
  if (!headers.token.empty()) sent.emplace("Authorization", "Bearer " + headers.token);
  if (!headers.tenant.empty()) sent.emplace("X-TENANT-ID", headers.tenant);
  // This value stays in place when the method matches no branch below, so an unsupported method
  // ends in the same exception as a lost connection.
  httplib::Result result{nullptr, httplib::Error::Unknown};
  if (method == "GET")
    result = client.Get(path, sent);
  else if (method == "POST")
    result = client.Post(path, sent, body, contentType);
  else if (method == "PUT")
    result = client.Put(path, sent, body, contentType);
  else if (method == "DELETE")
    result = body.empty() ? client.Delete(path, sent) : client.Delete(path, sent, body, contentType);
  else if (method == "PATCH")
    result = client.Patch(path, sent, body, contentType);
  else if (method == "OPTIONS")
    result = client.Options(path, sent);
  if (!result)
    throw std::runtime_error("no answer to " + method + " " + path + ": " + httplib::to_string(result.error()));
  Reply reply{result->status, nullptr, result->body, result->headers};
  // Matching the start of the header also takes "application/json; charset=utf-8". Other answers
  // leave body null, with the raw bytes in text.
  if (result->get_header_value("Content-Type").find("application/json") == 0) {
    // With exceptions off, malformed JSON gives a discarded value, and the test can still look at
    // status and text.
    reply.body = json::parse(result->body, nullptr, false);
  }
  return reply;
}

void TestService::registerUser(const std::string& email, const std::string& password) {
  auto reply = post("/account/register", {{"email", email},
                                          {"password", password},
                                          {"firstName", "Test"},
                                          {"lastName", email.substr(0, email.find('@'))},
                                          {"acceptedTermsOfService", true},
                                          {"cfTurnstileToken", ""}});
  if (reply.status != 200) throw std::runtime_error("registration failed: " + reply.text);
}

// Sends no one-time code, so it suits accounts without two-factor sign-in.
std::string TestService::login(const std::string& email, const std::string& password) {
  auto reply = post("/account/login", {{"email", email}, {"password", password}, {"oneTimePassword", nullptr}});
  if (reply.status != 200) throw std::runtime_error("sign-in failed: " + reply.text);
  return reply.body["accessToken"];
}

std::string TestService::newUser(const std::string& email) {
  registerUser(email);
  return login(email);
}

std::string TestService::createTenant(const std::string& token, const std::string& name) {
  // The empty tenant makes send leave out X-TENANT-ID, as the tenant does not exist yet.
  auto reply = post("/tenants", {{"name", name}, {"cfTurnstileToken", ""}}, {token, ""});
  if (reply.status != 201) throw std::runtime_error("tenant creation failed: " + reply.text);
  return reply.body["id"];
}

std::string TestService::createProject(const Headers& h, const std::string& title) {
  auto reply =
      post("/projects",
           {{"title", title}, {"description", "A project for testing"}, {"icon", "seed"}, {"tags", json::array()}}, h);
  if (reply.status != 201) throw std::runtime_error("project creation failed: " + reply.text);
  return reply.body["id"];
}

std::string TestService::createRequest(const Headers& h, const std::string& projectId, double amount) {
  auto reply = post("/budget-requests",
                    {{"title", "Request"},
                     {"description", "<p>Twelve characters at least</p>"},
                     {"amount", amount},
                     {"projectId", projectId}},
                    h);
  if (reply.status != 201) throw std::runtime_error("request creation failed: " + reply.text);
  return reply.body["id"];
}

json TestService::outboxFor(const std::string& email) {
  auto reply = get("/dev/outbox?to=" + email);
  return reply.body["data"];
}

std::string TestService::joinThroughInvite(const Headers& admin, const std::string& email) {
  auto invited = post("/invites", {{"emails", {email}}}, admin);
  if (invited.status != 201) throw std::runtime_error("invite failed: " + invited.text);
  // Takes the last mail in the outbox, so an address that had mail before still gets its newest
  // link.
  const std::string link = outboxFor(email).back()["link"];
  const std::string prefix = "tamiro://register/invite/";
  const std::string code = link.substr(prefix.size(), link.find('?') - prefix.size());
  auto reply = post("/account/register/invite/" + code, {{"email", email},
                                                         {"password", kPassword},
                                                         {"firstName", "Invited"},
                                                         {"lastName", "Person"},
                                                         {"acceptedTermsOfService", true},
                                                         {"cfTurnstileToken", ""}});
  if (reply.status != 200) throw std::runtime_error("invited registration failed: " + reply.text);
  return login(email);
}

void TestService::setRole(const Headers& admin, const std::string& email, const std::string& role) {
  auto members = get("/members?pageSize=100&email=" + email, admin);
  // An empty result is refused here, because the next line reads the first entry. That entry is
  // taken as the member, so the filter must single out the address.
  if (members.status != 200 || members.body["data"].empty()) throw std::runtime_error("member not found: " + email);
  auto reply = put("/members/" + members.body["data"][0]["id"].get<std::string>(), {{"role", role}}, admin);
  if (reply.status != 200) throw std::runtime_error("role change failed: " + reply.text);
}

// The counter is shared by all stems and threads of the process, so no two calls return the same
// address: "a" and then "b" could give a1 and b2.
std::string uniqueEmail(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + std::to_string(++counter) + "@example.com";
}

std::string codeFor(const std::string& base32Key, int64_t offsetSeconds) {
  // The decoded key is used without a check, so base32Key must be valid base32.
  return totp::codeAt(*crypto::base32Decode(base32Key), nowUnix() + offsetSeconds);
}

std::string wrongCode(const std::string& base32Key) {
  for (const char* code : {"000000", "111111", "222222"}) {
    bool used = false;
    // These are the three steps that verification accepts: the one before, the current one and the
    // next.
    for (int offset : {-30, 0, 30}) used |= codeFor(base32Key, offset) == code;
    if (!used) return code;
  }
  // Reached when all three candidates are in use. Three steps have at most three codes, so those
  // are then all taken and this one is free.
  return "333333";
}

TwoFactorSetUp enableTwoFactor(TestService& service, const std::string& token) {
  auto setup = service.get("/account/2fa/setup", {token, ""});
  TwoFactorSetUp result{setup.body["twoFactorAuthenticationKey"], setup.body["recoverySentence"]};
  // Confirming with the code of the step before now leaves the current and the next step's codes
  // unused for the test's own sign-ins.
  if (service.post("/account/2fa/setup", {{"oneTimePassword", codeFor(result.key, -30)}}, {token, ""}).status != 200)
    throw std::runtime_error("two-factor set-up failed");
  return result;
}

int retryAfter(const Reply& reply) {
  for (const auto& [name, value] : reply.headers)
    if (name == "Retry-After") return std::stoi(value);
  return 0;
}

}  // namespace tamiro::testing
