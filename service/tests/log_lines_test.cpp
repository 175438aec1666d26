/*
 * Sends requests whose targets and organization name contain line breaks or a code, then checks
 * what the service prints and mails. The raw requests and the invitation run inside one capture of
 * standard output, whose lines are checked first. The subject of the last mail in the outbox is
 * checked after that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "support/raw_connection.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Every line the service writes while `act` runs.
std::vector<std::string> logLinesOf(const std::function<void()>& act) {
  ::testing::internal::CaptureStdout();
  act();
  // This ends the capture. getline splits at \n alone, so a \r stays in its line, where the test
  // can look for it.
  std::istringstream text(::testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

TEST(LogLines, NoValueStartsALineOrShowsACode) {
  TestService service;
  const Headers admin{service.newUser(uniqueEmail("logs")), ""};
  const std::string forged = "GET /forged 200 0.1ms";
  // The name holds a real CR and LF, and the invitation below is sent for this organization.
  const std::string tenant = service.createTenant(admin.token, "Org\r\n" + forged);
  const Headers inTenant{admin.token, tenant};
  const std::string code = "S3cretC0deS3cretC0de";

  struct Case {
    std::string method, target;
  };
  const std::vector<Case> cases = {
      {"GET", "/projects%0A" + std::string("GET%20/forged%20200%200.1ms")},
      {"GET", "/no-such%0D%0A" + std::string("GET%20/forged")},
      {"GET", "/account/forgotten-password/" + code},
      {"PUT", "/account/forgotten-password/" + code},
      {"OPTIONS", "/account/forgotten-password/" + code},
      {"DELETE", "/account/register/invite/" + code},
      {"OPTIONS", "/account/register/invite/" + code + "%0A" + "GET%20/forged"},
  };
  const auto lines = logLinesOf([&] {
    for (const auto& c : cases) {
      RawConnection connection(service.port());
      connection.send(c.method + " " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
      connection.receive(10);
    }
    service.post("/invites", {{"emails", {uniqueEmail("invited")}}}, inTenant);
  });
  // Without this, an empty capture would pass the loop below with nothing checked.
  ASSERT_GE(lines.size(), cases.size());
  for (const auto& line : lines) {
    // With position 0, rfind matches only at the start of the line, so the forged text may still
    // occur further in.
    EXPECT_NE(line.rfind("GET /forged", 0), 0u) << line;
    EXPECT_EQ(line.find(code), std::string::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }

  // The mail's subject stays one line.
  const auto letters = service.get("/dev/outbox").body["data"];
  ASSERT_FALSE(letters.empty());
  const std::string subject = letters.back()["subject"];
  EXPECT_EQ(subject.find_first_of("\r\n"), std::string::npos) << subject;
}

}  // namespace
}  // namespace tamiro::testing
