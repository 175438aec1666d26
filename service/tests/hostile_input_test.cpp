/*
 * Sends the service malformed, misleading and simultaneous requests, and checks that it refuses
 * them with a proper answer or stores them unchanged. Every test starts from the fixture's own
 * service, holding one user, one organization and one project, so the totals expected below are
 * exact. Most requests go through TestService with headers_; the cross-origin test uses an HTTP
 * client directly because it sets Origin itself. The last two tests write from many threads, which
 * count failures in an atomic and are joined before the results are read.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// gtest builds a new fixture for each test, so what one test stores is never seen by another.
class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: creating the organization needs the token, and creating the project needs
    // headers_ with both token and tenant filled in.
    headers_ = {service_.newUser(uniqueEmail("hostile")), ""};
    headers_.tenant = service_.createTenant(headers_.token, "Hostile Org");
    project_ = service_.createProject(headers_);
  }

  TestService service_;
  Headers headers_;
  std::string project_;
};

TEST_F(HostileInput, BrokenBodiesGetA4xxWithABodyNeverA500) {
  // From broken syntax through valid JSON of the wrong kind to wrong field types, values outside
  // their limits, 100,000 nested arrays and bytes that are not UTF-8. Each body goes to every
  // target, so a new one belongs here only if all eight refuse it.
  const std::vector<std::string> bodies = {
      "",
      "{",
      "{\"title\":",
      "not json",
      "[]",
      "42",
      "null",
      "\"text\"",
      R"({"title": 5, "description": "twelve chars!", "icon": "i"})",
      R"({"title": "t", "description": ["x"], "icon": "i"})",
      R"({"title": "t", "description": "twelve chars!", "icon": "i", "tags": "a,b"})",
      R"({"title": "t", "description": "twelve chars!", "icon": "i", "tags": [1, 2]})",
      R"({"title": "t", "description": "short", "icon": "i"})",
      R"({"title": "t", "description": "twelve chars!", "icon": "i", "tags": ["1","2","3","4","5","6","7"]})",
      R"({"title": "t", "description": "twelve chars!", "icon": "i", "tags": ["seventeen-chars-x"]})",
      std::string(100000, '[') + std::string(100000, ']'),
      "{\"title\": \"\xff\xfe\"}",
  };
  const std::vector<std::string> targets = {
      "/projects", "/projects/" + project_, "/budget-requests",  "/tenants",
      "/invites",  "/account/login",        "/account/register", "/account/forgotten-password"};
  for (const auto& target : targets) {
    for (const auto& body : bodies) {
      // The address of a single project takes PUT; the others take POST.
      const std::string method = target == "/projects/" + project_ ? "PUT" : "POST";
      auto reply = service_.send(method, target, headers_, body);
      // Only the range is checked, because the reason for the refusal differs by target: the same
      // body may fail on its syntax, on a field or on a missing one.
      EXPECT_GE(reply.status, 400) << target << " " << body.substr(0, 40);
      EXPECT_LT(reply.status, 500) << target << " " << body.substr(0, 40);
      EXPECT_TRUE(reply.body.is_object()) << target << " " << reply.text.substr(0, 80);
    }
  }
  // Account endpoints answer with a problem record, record endpoints with a message.
  EXPECT_TRUE(service_.send("POST", "/account/login", {}, "{").body.contains("title"));
  EXPECT_TRUE(service_.send("POST", "/projects", headers_, "{").body.contains("message"));
}

TEST_F(HostileInput, BudgetRequestBodiesAreValidated) {
  // Each body has one flaw. The fourth has a description of 35 characters with its markup but 11
  // without, so it passes unless the text alone is measured. The last two name a project that does
  // not exist and none at all.
  const std::vector<json> bodies = {
      {{"title", "t"}, {"description", "<p>twelve characters</p>"}, {"amount", 0}, {"projectId", project_}},
      {{"title", "t"}, {"description", "<p>twelve characters</p>"}, {"amount", -1}, {"projectId", project_}},
      {{"title", "t"}, {"description", "<p>twelve characters</p>"}, {"amount", "10"}, {"projectId", project_}},
      {{"title", "t"}, {"description", "<p><strong>eleven char</strong></p>"}, {"amount", 1}, {"projectId", project_}},
      {{"title", ""}, {"description", "<p>twelve characters</p>"}, {"amount", 1}, {"projectId", project_}},
      {{"title", "t"}, {"description", "<p>twelve characters</p>"}, {"amount", 1}, {"projectId", "999999"}},
      {{"title", "t"}, {"description", "<p>twelve characters</p>"}, {"amount", 1}},
  };
  for (const auto& body : bodies) {
    auto reply = service_.post("/budget-requests", body, headers_);
    EXPECT_EQ(reply.status, 400) << body.dump();
    EXPECT_TRUE(reply.body["message"].is_string());
  }
  // Fields that the service sets itself, and one it does not know, are ignored instead of refused:
  // the request is created, but its status, creator and id are not the ones sent.
  auto ok = service_.post("/budget-requests",
                          {{"title", "t"},
                           {"description", "<p>twelve characters</p>"},
                           {"amount", 0.5},
                           {"projectId", project_},
                           {"status", "approved"},
                           {"creatorName", "Someone Else"},
                           {"id", "77"},
                           {"extra", true}},
                          headers_);
  ASSERT_EQ(ok.status, 201);
  EXPECT_EQ(ok.body["status"], "pending");
  EXPECT_EQ(ok.body["amount"], 0.5);
  EXPECT_NE(ok.body["creatorName"], "Someone Else");
  EXPECT_NE(ok.body["id"], "77");
}

TEST_F(HostileInput, SqlAndHtmlAreStoredAndReturnedVerbatim) {
  // Quotes and comment marks that would end an SQL string, the LIKE wildcards, markup, and
  // characters of two and four bytes in UTF-8.
  const std::vector<std::string> texts = {
      "'; DROP TABLE projects; --",     "\" OR 1=1 --", "<script>alert(1)</script>",
      "Robert'); DELETE FROM users;--", "%_\\",         "emoji \xF0\x9F\x98\x80 and nul-free unicode \xC3\xA9"};
  for (const auto& text : texts) {
    // The suffix makes the description long enough; the shortest text has just three characters.
    auto created = service_.post("/projects",
                                 {{"title", text},
                                  {"description", text + " long enough"},
                                  {"icon", text},
                                  {"tags", json::array({"<b>'%_", "x"})}},
                                 headers_);
    ASSERT_EQ(created.status, 201) << text;
    // Read again by id, so that what was stored is compared and not what the creation echoed.
    auto read = service_.get("/projects/" + created.body["id"].get<std::string>(), headers_);
    EXPECT_EQ(read.body["title"], text);
    EXPECT_EQ(read.body["description"], text + " long enough");
    EXPECT_EQ(read.body["icon"], text);
    EXPECT_EQ(read.body["tags"][0], "<b>'%_");
  }
  // The fixture's project and the six made here give 7. A statement run from one of the texts
  // would show as a missing table or a wrong count.
  EXPECT_EQ(service_.get("/projects?pageSize=100", headers_).body["totalRecords"], 1 + texts.size());
}

TEST_F(HostileInput, OddPathsAndIdsAreRefusedCleanly) {
  // An encoded slash or ".." must not lead to another path, and "1 OR 1=1" must not be read as 1.
  // Only %zz gets 400, since it is no valid escape; the rest are well-formed paths that lead to
  // nothing.
  const std::vector<std::pair<std::string, int>> cases = {
      {"/projects/" + project_ + "%2F..%2F1", 404},
      {"/projects/..%2F..%2Fetc%2Fpasswd", 404},
      {"/projects/%2e%2e", 404},
      {"/projects/abc", 404},
      {"/projects/-1", 404},
      {"/projects/99999999999999999999999", 404},
      {"/projects/1%20OR%201=1", 404},
      {"/projects/%zz", 400},
      {"/no-such-endpoint", 404},
      {"/projects/" + project_ + "/extra/segments", 404},
  };
  for (const auto& [path, status] : cases) {
    auto reply = service_.get(path, headers_);
    EXPECT_EQ(reply.status, status) << path;
    EXPECT_TRUE(reply.body.contains("message")) << path;
  }
  // The path exists but not with this method, hence 405 and not 404.
  EXPECT_EQ(service_.send("PATCH", "/projects", headers_, "{}").status, 405);
  // An encoded "/" stays inside its segment: the revoke handler itself answers.
  auto revoke = service_.del("/invites/" + std::string("a%2Fb%40example.com"), headers_);
  EXPECT_EQ(revoke.status, 404);
  // The message tells the handler's 404 from that of an unknown path; the status alone would not.
  EXPECT_EQ(revoke.body["message"], "Invitation not found");
  ASSERT_EQ(service_.post("/invites", {{"emails", {"x+y@example.com"}}}, headers_).status, 201);
  // %2B has to become "+" exactly once. Decoded again as form data it would turn into a space, and
  // the invitation would not be found.
  EXPECT_EQ(service_.del("/invites/x%2By%40example.com", headers_).status, 200);
  EXPECT_EQ(service_.get("/invites", headers_).body["totalRecords"], 0);
}

TEST_F(HostileInput, CrossOriginRulesFollowTheAllowList) {
  httplib::Client client("127.0.0.1", service_.port());
  auto allowed = client.Options("/projects", {{"Origin", "http://127.0.0.1:4181"},
                                              {"Access-Control-Request-Method", "PUT"},
                                              {"Access-Control-Request-Headers", "authorization,x-tenant-id"}});
  // Fatal, because the result holds no response to read when the connection failed.
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->status, 204);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:4181");
  EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("X-TENANT-ID"), std::string::npos);
  EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Methods").find("DELETE"), std::string::npos);

  // The value is compared as sent: an encoded one that would decode to an allowed origin is foreign.
  for (const char* origin : {"http://evil.example", "http://127.0.0.1:4181%00.evil.test", "http://127.0.0.1%3A4181",
                             "http%3A%2F%2F127.0.0.1%3A4181"}) {
    SCOPED_TRACE(origin);
    auto foreign = client.Options("/projects", {{"Origin", origin}, {"Access-Control-Request-Method", "PUT"}});
    ASSERT_TRUE(foreign);
    // The preflight is refused outright. The plain GET below may be answered, but without the
    // header a browser keeps the answer from the calling page.
    EXPECT_EQ(foreign->status, 403);
    EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
    auto read = client.Get("/health", {{"Origin", origin}});
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has_header("Access-Control-Allow-Origin"));
  }
}

TEST_F(HostileInput, SixteenConcurrentWritersLoseNothing) {
  // 16 writers with 15 requests each make 240 rows.
  constexpr int kWriters = 16;
  constexpr int kEach = 15;
  std::vector<std::thread> writers;
  writers.reserve(kWriters);
  std::atomic<int> failures{0};
  for (int w = 0; w < kWriters; ++w) {
    // The writer's number is copied because the loop goes on changing it. The rest may be captured
    // by reference, since the threads are joined before it goes out of scope.
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        // Each title is used once, such as "w3-7", so that the rows can be told apart afterwards.
        const json body{{"title", "w" + std::to_string(w) + "-" + std::to_string(i)},
                        {"description", "<p>concurrent writer</p>"},
                        {"amount", 1},
                        {"projectId", project_}};
        // Thrown out of the thread, an error would end the whole test run, so
        // a lost connection counts as a failure instead.
        try {
          if (service_.post("/budget-requests", body, headers_).status != 201) ++failures;
        } catch (const std::exception& error) {
          ADD_FAILURE() << error.what();
          ++failures;
        }
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(service_.get("/budget-requests?ProjectId=" + project_, headers_).body["totalRecords"], kWriters * kEach);
  std::set<std::string> titles;
  // Three pages of 100 hold the 240 rows, the last one 40 of them. With more than 300 rows this
  // loop would need another page.
  for (int page = 1; page <= 3; ++page) {
    auto reply = service_.get("/budget-requests?pageSize=100&pageIndex=" + std::to_string(page), headers_);
    for (const auto& row : reply.body["data"]) titles.insert(row["title"].get<std::string>());
  }
  // The total alone would not reveal a row stored twice in place of a lost one; the set of
  // distinct titles does.
  EXPECT_EQ(titles.size(), static_cast<size_t>(kWriters * kEach));
}

// Each sign-in reads the account and then writes a session: a read still open
// when another sign-in has written since would make that write fail at once.
TEST_F(HostileInput, ConcurrentSignInsAllSucceed) {
  // 8 people signing in 6 times each make 48 sign-ins, with a separate account for each thread.
  constexpr int kPeople = 8;
  constexpr int kEach = 6;
  std::vector<std::string> emails;
  emails.reserve(kPeople);
  for (int p = 0; p < kPeople; ++p) {
    emails.push_back(uniqueEmail("signin" + std::to_string(p)));
    // Registration is finished before any thread starts, so only sign-ins compete with one
    // another.
    service_.registerUser(emails.back());
  }
  std::vector<std::thread> people;
  people.reserve(emails.size());
  std::atomic<int> failures{0};
  for (const auto& email : emails) {
    people.emplace_back([&, email] {
      for (int i = 0; i < kEach; ++i) {
        try {
          const auto reply = service_.post("/account/login", {{"email", email}, {"password", TestService::kPassword}});
          if (reply.status != 200) {
            // Records the failure and lets the thread go on. A fatal assertion would just return
            // from the lambda and skip this person's remaining sign-ins.
            ADD_FAILURE() << reply.status << " " << reply.body.dump();
            ++failures;
          }
        } catch (const std::exception& error) {
          ADD_FAILURE() << error.what();
          ++failures;
        }
      }
    });
  }
  for (auto& person : people) person.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace tamiro::testing
