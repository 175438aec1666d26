/*
 * Checks how much the service accepts, first for whole bodies and then for single text fields. The
 * body tests write to a raw connection, because they need requests that an ordinary client would
 * not produce: a head whose body never follows, and a chunked body that never ends. The remaining
 * tests use normal calls to show that a large picture still fits and that over-long texts are
 * refused with a readable reason.
 */
#include <gtest/gtest.h>

#include "support/raw_connection.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

class Limits : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order is fixed: the token is needed to create the organization, and both are needed to
    // create the project.
    headers_ = {service_.newUser(uniqueEmail("limits")), ""};
    headers_.tenant = service_.createTenant(headers_.token, "Limits Org");
    project_ = service_.createProject(headers_);
  }

  // Sends a head that announces `declared` body bytes and none of them: a
  // service that waited for the body would not answer before its deadline.
  std::string announceBody(const std::string& method, const std::string& path, uint64_t declared,
                           const Headers& headers) {
    RawConnection connection(service_.port());
    std::string head = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    // An empty token or tenant leaves its header out altogether, which is how the cases without a
    // sign-in are made.
    if (!headers.token.empty()) head += "Authorization: Bearer " + headers.token + "\r\n";
    if (!headers.tenant.empty()) head += "X-TENANT-ID: " + headers.tenant + "\r\n";
    // The blank line ends the head, so from here on the service is entitled to expect the declared
    // bytes.
    head += "Content-Length: " + std::to_string(declared) + "\r\n\r\n";
    connection.send(head);
    return connection.receive(20);
  }

  TestService service_;
  Headers headers_;
  std::string project_;
};

TEST_F(Limits, BodiesAreRefusedFromTheirAnnouncedSizeBeforeAnyIsRead) {
  constexpr uint64_t kKiB = 1024;
  const Headers none;
  struct Case {
    std::string method, path;
    uint64_t declared;
    bool signedIn;
    int status;
  };
  // The rows enclose each limit from both sides. For /tenants, 17 KiB (17408 bytes) is too large,
  // while 8 KiB gets as far as the token check and answers 401. For budget requests the same
  // happens at 33 MiB and 30 MiB. Signed-in rows carry a valid token, so that size is the only
  // reason left to refuse them.
  const std::vector<Case> cases = {
      {"POST", "/account/login", 17 * kKiB, false, 413},
      {"POST", "/account/login", 32 * kKiB * kKiB, false, 413},
      {"POST", "/account/register", 17 * kKiB, false, 413},
      {"POST", "/account/forgotten-password", 17 * kKiB, false, 413},
      {"POST", "/account/forgotten-password/some-code", 17 * kKiB, false, 413},
      {"POST", "/tenants", 17 * kKiB, true, 413},
      {"POST", "/projects", 17 * kKiB, true, 413},
      {"PUT", "/tenants/" + headers_.tenant, 17 * kKiB, true, 413},
      {"POST", "/invites", 17 * kKiB, true, 413},
      {"POST", "/budget-requests", 33 * kKiB * kKiB, true, 413},
      // Within the limit but without a valid token: refused before the body.
      {"POST", "/budget-requests", 30 * kKiB * kKiB, false, 401},
      {"PUT", "/budget-requests/1", 30 * kKiB * kKiB, false, 401},
      {"POST", "/tenants", 8 * kKiB, false, 401},
      {"POST", "/account/2fa/setup", 8 * kKiB, false, 401},
  };
  for (const auto& c : cases) {
    const std::string answer = announceBody(c.method, c.path, c.declared, c.signedIn ? headers_ : none);
    EXPECT_EQ(statusOf(answer), c.status) << c.method << " " << c.path << " " << c.declared;
    // The connection has to close: the announced body was never read, and bytes arriving later
    // would be taken for the start of the next request.
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.path;
  }
}

TEST_F(Limits, ABodyThatGrowsPastItsLimitIsCutOff) {
  RawConnection connection(service_.port());
  // Chunked encoding announces no total, so the service can only notice the excess while it reads.
  connection.send(
      "POST /account/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Transfer-Encoding: chunked\r\n\r\n");
  const std::string chunk(4096, ' ');
  char size[16];
  // A chunk starts with its length in hex, so 4096 is written as 1000.
  std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
  // Eight chunks make 32768 bytes, well over the 17 KiB refused above. The loop stops early once a
  // send fails, as it may when the service has already closed. The final empty chunk is never
  // sent, so the answer cannot come from a completed body.
  for (int i = 0; i < 8 && connection.send(size + chunk + "\r\n"); ++i) {
  }
  EXPECT_EQ(statusOf(connection.receive(20)), 413);
}

TEST_F(Limits, BudgetRequestsWithPicturesStillFit) {
  // Seven MiB of picture data is far beyond the 50000 characters that the last test refuses as
  // text, so a description's pictures must not count towards that limit.
  const std::string picture = "<p>A request with a picture</p><img src=\"data:image/png;base64," +
                              std::string(size_t{7} * 1024 * 1024, 'A') + "\">";
  auto created = service_.post(
      "/budget-requests", {{"title", "Pictured"}, {"description", picture}, {"amount", 5}, {"projectId", project_}},
      headers_);
  ASSERT_EQ(created.status, 201);
  auto read = service_.get("/budget-requests/" + created.body["id"].get<std::string>(), headers_);
  // Comparing the whole text also shows that nothing was cut or rewritten on the way in or out.
  EXPECT_EQ(read.body["description"], picture);
}

TEST_F(Limits, OverLongTextsAreRefusedWithTheirReason) {
  const auto text = [](size_t length) { return std::string(length, 'x'); };
  const json project = {{"title", "T"}, {"description", "Twelve chars at least"}, {"icon", "seed"}};
  const json request = {{"title", "T"}, {"description", "<p>Twelve chars at least</p>"}, {"amount", 1}};
  const json registration = {{"email", uniqueEmail("long")},
                             {"password", TestService::kPassword},
                             {"firstName", "A"},
                             {"lastName", "B"},
                             {"acceptedTermsOfService", true}};
  // Takes the body by value, so each case changes a copy and the shared templates stay valid for
  // the next one.
  const auto with = [](json body, const char* field, const json& value) {
    body[field] = value;
    return body;
  };
  json requestWithProject = request;
  requestWithProject["projectId"] = project_;
  struct Case {
    std::string method, path;
    json body;
    std::string reason;
  };
  // Each length is one above its limit, and the rest of the body is valid, so the reason given
  // must be about that field. In the last row the 50001 letters are over the limit even before the
  // paragraph tags are counted.
  const std::vector<Case> cases = {
      {"POST", "/account/register", with(registration, "firstName", text(101)),
       "First Name must be at most 100 characters."},
      {"POST", "/account/register", with(registration, "lastName", text(101)),
       "Last Name must be at most 100 characters."},
      {"POST", "/tenants", {{"name", text(101)}}, "Name must be at most 100 characters."},
      {"PUT", "/tenants/" + headers_.tenant, {{"name", text(101)}}, "Name must be at most 100 characters."},
      {"POST", "/projects", with(project, "title", text(201)), "Title must be at most 200 characters."},
      {"POST", "/projects", with(project, "description", text(5001)), "Description must be at most 5000 characters."},
      {"POST", "/projects", with(project, "icon", text(101)), "Icon must be at most 100 characters."},
      {"POST", "/budget-requests", with(requestWithProject, "title", text(201)),
       "Title must be at most 200 characters."},
      {"POST", "/budget-requests", with(requestWithProject, "description", "<p>" + text(50001) + "</p>"),
       "Description must be at most 50000 characters."},
  };
  for (const auto& c : cases) {
    auto reply = service_.send(c.method, c.path, headers_, c.body.dump());
    EXPECT_EQ(reply.status, 400) << c.path << " " << c.reason;
    // The reason may stand under "errors" or elsewhere in the reply, so the search covers
    // whichever is present.
    const std::string said = reply.body.contains("errors") ? reply.body["errors"].dump() : reply.text;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said.substr(0, 200);
  }
  // The longest allowed values pass; letters beyond ASCII count as one character each.
  EXPECT_EQ(service_.post("/projects", with(project, "title", text(200)), headers_).status, 201);
  // The letter takes two bytes in UTF-8, so 100 of them make 200 bytes. A limit of 100 counted in
  // bytes would refuse this name.
  std::string accented;
  for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(service_.post("/tenants", {{"name", accented}}, {headers_.token, ""}).status, 201);
}

}  // namespace
}  // namespace tamiro::testing
