/*
 * Checks the HTTP exchange itself, with requests written by hand on a raw connection. One test
 * reads a list as an HTTP/1.0 client and compares the body with what the ordinary client gets. The
 * other sends a head that announces a body and checks whether the service refuses it at once,
 * invites the body, or waits for it silently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/raw_connection.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Only its length is used, to cut the interim answer off the front of what was received.
constexpr const char* kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Header names may come in any case, so a head is lowered before it is searched. The lambda takes
// unsigned char because tolower is undefined for negative values.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

class Protocol : public ::testing::Test {
 protected:
  void SetUp() override {
    token_ = service_.newUser(uniqueEmail("protocol"));
    tenant_ = service_.createTenant(token_, "Protocol Org");
    for (const char* title : {"First", "Second", "Third"}) service_.createProject({token_, tenant_}, title);
  }

  // Leaves out the blank line that ends the head, so callers can add headers and must end it
  // themselves.
  std::string signedIn() const { return "Authorization: Bearer " + token_ + "\r\nX-TENANT-ID: " + tenant_ + "\r\n"; }

  TestService service_;
  std::string token_;
  std::string tenant_;
};

TEST_F(Protocol, ListsToHttp10ClientsCarryNoChunks) {
  const std::string expected = service_.get("/projects", {token_, tenant_}).text;
  // Makes sure the reference is a real list, since two equal error bodies would also match below.
  ASSERT_NE(expected.find("Third"), std::string::npos);
  for (const std::string connection : {"", "Connection: Keep-Alive\r\n"}) {
    SCOPED_TRACE(connection.empty() ? "closing" : "kept alive");
    RawConnection client(service_.port());
    client.send("GET /projects HTTP/1.0\r\n" + signedIn() + connection + "\r\n");
    const std::string received = client.receive(5);
    ASSERT_EQ(statusOf(received), 200) << received;
    const size_t headEnd = received.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const std::string head = lowerCase(received.substr(0, headEnd));
    EXPECT_EQ(head.find("transfer-encoding"), std::string::npos) << head;
    // The 4 skips the blank line. The body must match byte for byte, so chunk sizes left in it
    // would fail here too.
    EXPECT_EQ(received.substr(headEnd + 4), expected);
    // Without a length the end of the connection is the end of the body.
    if (head.find("content-length") == std::string::npos) {
      EXPECT_NE(head.find("connection: close"), std::string::npos) << head;
      EXPECT_TRUE(client.closedByPeer());
    }
  }
}

TEST_F(Protocol, ContinueIsSentOnlyForABodyThatWillBeRead) {
  const std::string host = "Host: 127.0.0.1\r\n";
  const std::string expect = "Content-Type: application/json\r\nExpect: 100-continue\r\n";
  // Ends with the blank line that closes the head, so it must come last. It only announces a size:
  // the 40 MB row never sends those bytes.
  const auto length = [](size_t bytes) { return "Content-Length: " + std::to_string(bytes) + "\r\n\r\n"; };
  const std::string organization = R"({"name":"Invited body"})";
  struct Case {
    std::string name, head;
    int refusal = 0;        // answered on the head alone; 0 when the body is to be read
    bool invited = false;   // 100 Continue before the body
    std::string body = "";  // sent after the head when it is read
    int status = 0;         // the answer after the body
  };
  // The two 413 rows are signed in, so only the size can refuse them, while the 20 MB row is not
  // and must get 401. The HTTP/1.0 row sends Expect as well, but its body must be read without an
  // invitation.
  const std::vector<Case> cases = {
      {"20 MB without a sign-in", "POST /budget-requests HTTP/1.1\r\n" + host + expect + length(20000000), 401},
      {"40 MB budget request", "POST /budget-requests HTTP/1.1\r\n" + host + signedIn() + expect + length(40000000),
       413},
      {"20 KiB organization name",
       "POST /tenants HTTP/1.1\r\n" + host + signedIn() + expect + length(size_t{20} * 1024), 413},
      {"unknown token", "POST /tenants HTTP/1.1\r\n" + host + "Authorization: Bearer made-up\r\n" + expect + length(30),
       401},
      {"unknown route", "POST /nowhere HTTP/1.1\r\n" + host + expect + length(2), 404},
      {"wrong method", "PUT /account/login HTTP/1.1\r\n" + host + expect + length(2), 405},
      {"organization", "POST /tenants HTTP/1.1\r\n" + host + signedIn() + expect + length(organization.size()), 0, true,
       organization, 201},
      {"HTTP/1.0", "POST /captcha/token HTTP/1.0\r\n" + expect + length(2), 0, false, "{}", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection client(service_.port());
    client.send(c.head);
    // A refusal ends the connection; a body to be read is waited for.
    const std::string first = client.receive(c.refusal != 0 ? 5 : 1);
    // For a row whose body is read, this holds the interim answer or, with HTTP/1.0, no 100
    // Continue at all.
    EXPECT_EQ(first.find("100 Continue") != std::string::npos, c.invited) << first;
    if (c.refusal != 0) {
      EXPECT_EQ(statusOf(first), c.refusal) << first;
      EXPECT_TRUE(client.closedByPeer());
      continue;
    }
    client.send(c.body);
    std::string answer = client.receive(2);
    // The text received here still begins with the interim answer. Its 25 characters are dropped
    // so that statusOf sees the final status, such as 201, and not 100.
    if (c.invited) answer = answer.substr(std::string(kContinue).size());
    EXPECT_EQ(statusOf(answer), c.status) << answer;
  }
}

}  // namespace
}  // namespace tamiro::testing
