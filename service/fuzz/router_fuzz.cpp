// Feeds arbitrary requests through the service's router, signed in as the
// owner of one of two organizations. Besides not crashing, two rules hold for
// every answer: it never carries the other organization's data, and it is
// never a 5xx unless the store was made to fail during that request, when it
// is a plain 500 that tells nothing of the store's own message.
//
// Input: byte 0 picks the method, byte 1 whether the caller's token and
// organization header are added and whether the store fails (both bytes say
// where); then the target (path and query) up to the first newline,
// "Name: value" header lines up to an empty line, and the rest is the body.
// Heads the server would refuse (two framings, malformed fields) end there.
#include <httplib.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "app.h"
#include "crypto.h"
#include "request_head.h"
#include "router.h"
#include "routes.h"
#include "schema.h"

namespace {

struct World {
  std::string folder;
  std::unique_ptr<tamiro::App> app;
  tamiro::Router router;
  std::string token;   // the owner of the first organization
  std::string tenant;  // the first organization
  std::string marker;  // appears in every record of the second organization, and nowhere else
};

World* world = nullptr;

// Store failure: every statement the service prepares asks this authorizer
// about each table, column and action it touches. Once armed with `allowed`,
// the store answers that many questions and refuses every later one, as a
// full disk or a damaged file would, ROLLBACK included: a request then fails
// part-way through, at a point the input chooses.
struct StoreFailure {
  bool armed = false;
  int allowed = 0;
  bool happened = false;
};
StoreFailure storeFailure;

int authorize(void* /*unused*/, int /*action*/, const char* /*a*/, const char* /*b*/, const char* /*c*/,
              const char* /*d*/) {
  if (!storeFailure.armed) return SQLITE_OK;
  if (storeFailure.allowed > 0) {
    --storeFailure.allowed;
    return SQLITE_OK;
  }
  storeFailure.happened = true;
  return SQLITE_DENY;
}

// Runs for every connection the service opens.
int onOpen(sqlite3* handle, const char** /*error*/, const void* /*api*/) {
  sqlite3_set_authorizer(handle, authorize, nullptr);
  return SQLITE_OK;
}

httplib::Response send(const std::string& method, const std::string& target, httplib::Headers headers,
                       std::string body) {
  httplib::Request req;
  req.method = method;
  req.target = target;
  const auto query = target.find('?');
  req.path = httplib::detail::decode_url(target.substr(0, query), false);
  if (query != std::string::npos) httplib::detail::parse_query_text(target.substr(query + 1), req.params);
  req.headers = std::move(headers);
  req.body = std::move(body);
  httplib::Response res;
  world->router.dispatch(req, res);
  return res;
}

std::string must(const httplib::Response& res, int status, const char* field) {
  if (res.status != status) {
    std::fprintf(stderr, "router_fuzz: setup got %d: %s\n", res.status, res.body.c_str());
    std::abort();
  }
  return tamiro::json::parse(res.body).at(field).get<std::string>();
}

// Registers an account, creates its organization with one project and one
// budget request, and returns the token and organization id.
std::pair<std::string, std::string> organization(const std::string& stem) {
  const std::string email = stem + "@example.com";
  const std::string password = "Fuzz!" + stem + "Pass2024";
  const httplib::Headers json{{"Content-Type", "application/json"}};
  const tamiro::json account{{"email", email},   {"password", password},           {"firstName", stem},
                             {"lastName", stem}, {"acceptedTermsOfService", true}, {"cfTurnstileToken", ""}};
  if (send("POST", "/account/register", json, account.dump()).status != 200) std::abort();
  const std::string token =
      must(send("POST", "/account/login", json, tamiro::json{{"email", email}, {"password", password}}.dump()), 200,
           "accessToken");
  httplib::Headers signedIn = json;
  signedIn.emplace("Authorization", "Bearer " + token);
  const std::string tenant =
      must(send("POST", "/tenants", signedIn, tamiro::json{{"name", stem + " organization"}}.dump()), 201, "id");
  signedIn.emplace("X-TENANT-ID", tenant);
  const std::string project = must(
      send("POST", "/projects", signedIn,
           tamiro::json{
               {"title", stem + " project"}, {"description", stem + " description"}, {"icon", stem}, {"tags", {"fuzz"}}}
               .dump()),
      201, "id");
  must(send("POST", "/budget-requests", signedIn,
            tamiro::json{{"title", stem + " request"},
                         {"description", "<p>" + stem + " request text</p>"},
                         {"amount", 12},
                         {"projectId", project}}
                .dump()),
       201, "id");
  return {token, tenant};
}

// Checks the head these parts make as the server checks every head before it
// is parsed, and gives the router the headers and body the server would.
// Without either framing field the rest of the input is the body, as if its
// length had been given. False when the server refuses the head.
bool frameAsTheServerWould(const std::string& method, const std::string& target, httplib::Headers& headers,
                           std::string& body) {
  std::string head = method + " " + target + " HTTP/1.1\r\nHost: fuzz\r\n";
  for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
  const bool framed = !tamiro::fieldValues(head + "\r\n", "Content-Length").empty() ||
                      !tamiro::fieldValues(head + "\r\n", "Transfer-Encoding").empty();
  if (!framed) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  head += "\r\n";
  const auto checked = tamiro::checkHead(head);
  if (const auto* refusal = std::get_if<tamiro::HeadRefusal>(&checked)) {
    if (refusal->status != 400 && refusal->status != 414 && refusal->status != 431 && refusal->status != 501) {
      std::fprintf(stderr, "router_fuzz: a head was refused with %d\n", refusal->status);
      std::abort();
    }
    return false;
  }
  // Whatever the fields say, an accepted head's body ends in one place only.
  using Kind = tamiro::BodyFraming::Kind;
  const auto framing = std::get<tamiro::BodyFraming>(checked);
  const bool lengths = !tamiro::fieldValues(head, "Content-Length").empty();
  const bool codings = !tamiro::fieldValues(head, "Transfer-Encoding").empty();
  if ((lengths && codings) || lengths != (framing.kind == Kind::Length) || codings != (framing.kind == Kind::Chunked)) {
    std::fprintf(stderr, "router_fuzz: a head with two readings of its body was accepted:\n%s\n", head.c_str());
    std::abort();
  }
  headers.erase("Content-Length");
  headers.erase("Transfer-Encoding");
  if (framing.kind == Kind::Length) {
    headers.emplace("Content-Length", std::to_string(framing.length));
    if (framing.length < body.size()) body.resize(static_cast<size_t>(framing.length));
  } else {
    headers.emplace("Transfer-Encoding", "chunked");
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  tamiro::crypto::initialize();
  // sqlite3_auto_extension takes its entry point as a plain function pointer.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(onOpen));
  world = new World();
  // A RAM-backed folder where there is one: the database stays in memory.
  const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  world->folder = (base / ("tamiro-router-fuzz-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(world->folder);
  std::filesystem::create_directories(world->folder);
  std::atexit([] { std::filesystem::remove_all(world->folder); });
  const std::string database = world->folder + "/tamiro.sqlite3";
  {
    tamiro::db::Connection connection(database);
    tamiro::migrate(connection);
  }
  tamiro::Options options;
  options.captcha = tamiro::CaptchaMode::Off;
  options.passwordCost = tamiro::PasswordCost::Minimum;
  world->app = std::make_unique<tamiro::App>(options, "http://127.0.0.1:5080", database, world->folder + "/outbox");
  tamiro::addAccountRoutes(world->router, *world->app);
  tamiro::addOrganizationRoutes(world->router, *world->app);
  tamiro::addRecordRoutes(world->router, *world->app);
  tamiro::addPageRoutes(world->router, *world->app);

  // The other organization's name, records and account all carry a random
  // marker the fuzzer cannot know; inputs that happen to contain it are skipped.
  std::array<unsigned char, 12> random{};
  randombytes_buf(random.data(), random.size());
  world->marker = "zq";
  for (const unsigned char byte : random) {
    world->marker += "0123456789abcdef"[byte >> 4];
    world->marker += "0123456789abcdef"[byte & 15];
  }
  organization(world->marker);
  std::tie(world->token, world->tenant) = organization("alpha");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.find(world->marker) != std::string_view::npos) return 0;
  static constexpr std::array<const char*, 5> kMethods{"GET", "POST", "PUT", "DELETE", "PATCH"};
  const std::string method = kMethods[data[0] % kMethods.size()];
  const uint8_t flags = data[1];
  std::string_view rest = input.substr(2);

  const auto line = [&rest] {
    const auto end = rest.find('\n');
    std::string_view taken = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!taken.empty() && taken.back() == '\r') taken.remove_suffix(1);
    return std::string(taken);
  };
  std::string target = line();
  if (target.empty() || target[0] != '/') target.insert(0, "/");
  httplib::Headers headers;
  if ((flags & 1) == 0) headers.emplace("Authorization", "Bearer " + world->token);
  if ((flags & 2) == 0) headers.emplace("X-TENANT-ID", world->tenant);
  if ((flags & 4) == 0) headers.emplace("Content-Type", "application/json");
  for (std::string header = line(); !header.empty(); header = line()) {
    const auto colon = header.find(':');
    if (colon == std::string::npos) continue;
    std::string value = header.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    headers.emplace(header.substr(0, colon), value);
  }
  std::string body(rest);
  if (!frameAsTheServerWould(method, target, headers, body)) return 0;

  // The store's questions answered before it fails: 0 to 291, from the bits of
  // the first two bytes the method and headers leave unused.
  storeFailure = {.armed = (flags & 8) != 0, .allowed = (data[0] / 5) + (flags >> 4) * 16, .happened = false};
  const httplib::Response res = send(method, target, std::move(headers), std::move(body));
  const bool storeFailed = storeFailure.happened;
  storeFailure.armed = false;
  if (storeFailed && res.status >= 500) {
    if (res.status != 500 || res.body.find("prohibited") != std::string::npos ||
        res.body.find("prepare") != std::string::npos || res.body.find("sql") != std::string::npos) {
      std::fprintf(stderr, "router_fuzz: a failing store answered %d: %s\n", res.status,
                   res.body.substr(0, 500).c_str());
      std::abort();
    }
    return 0;
  }
  if (res.status >= 500) {
    std::fprintf(stderr, "router_fuzz: %s %s answered %d: %s\n", method.c_str(), target.c_str(), res.status,
                 res.body.substr(0, 500).c_str());
    std::abort();
  }
  if (res.body.find(world->marker) != std::string::npos) {
    std::fprintf(stderr, "router_fuzz: %s %s answered the other organization's data: %s\n", method.c_str(),
                 target.c_str(), res.body.substr(0, 500).c_str());
    std::abort();
  }
  return 0;
}
