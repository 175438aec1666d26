#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

#include "support/raw_connection.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

TEST(Connections, SlowClientsNeitherStarveOthersNorKeepTheirConnections) {
  constexpr int kSlowClients = 40;
  constexpr int kPerAddress = 16;
  auto options = TestService::defaultOptions();
  options.maxConnectionsPerAddress = kPerAddress;
  options.headDeadlineMs = 1500;
  TestService service(options);

  // Each slow client starts a request head from 127.0.0.2 and adds a byte
  // every 200 ms, never finishing it.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < kSlowClients; ++i) {
    slow.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.2"));
    slow.back()->send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
  }
  std::atomic<bool> dripping{true};
  std::thread drip([&] {
    for (int tick = 0; tick < 25 && dripping; ++tick) {  // at most 5 s
      for (auto& connection : slow) connection->send("a");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });

  // Meanwhile everyone else is served.
  const auto email = uniqueEmail("patient");
  const auto token = service.newUser(email);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(service.get("/account/info", {token, ""}).status, 200);

  int refused = 0;
  int cutOff = 0;
  for (auto& connection : slow) {
    const std::string answer = connection->receive(10);
    if (answer.rfind("HTTP/1.1 503", 0) == 0)
      ++refused;
    else if (connection->closedByPeer())
      ++cutOff;  // the head's deadline passed
  }
  dripping = false;
  drip.join();
  EXPECT_EQ(refused, kSlowClients - kPerAddress);
  EXPECT_EQ(cutOff, kPerAddress);
}

TEST(Connections, HeaderValuesAreTakenAsSent) {
  TestService service;
  const auto token = service.newUser(uniqueEmail("verbatim"));
  const auto tenant = service.createTenant(token, "Verbatim Org");
  ASSERT_EQ(tenant.size(), 1u);               // the first organization of a fresh service
  std::string encodedTenant = "%3" + tenant;  // decodes to the same id
  struct Case {
    std::string authorization, tenant;
    int status;
  };
  const std::vector<Case> cases = {
      {"Bearer " + token, tenant, 200},
      {"Bearer " + token, encodedTenant, 403},
      {"Bearer " + token + "%00", tenant, 401},
      {"Bearer%20" + token, tenant, 401},
  };
  for (const auto& c : cases) {
    RawConnection connection(service.port());
    connection.send("GET /projects HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: " +
                    c.authorization + "\r\nX-TENANT-ID: " + c.tenant + "\r\n\r\n");
    const std::string answer = connection.receive(10);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.authorization << " " << c.tenant;
  }
}

TEST(Connections, TheDatabaseIsReadableByItsOwnerAlone) {
  TestService service;
  service.newUser(uniqueEmail("private"));
  for (const char* name : {"/tamiro.sqlite3", "/tamiro.sqlite3-wal"}) {
    struct stat info {};
    ASSERT_EQ(::stat((service.dataDir() + name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
  }
}

// Sends `body` in pieces of `piece` bytes every `every` until the service
// answers or closes, the body is sent or 6 s pass; returns what it answered.
std::string drip(RawConnection& connection, const std::string& body, size_t piece, std::chrono::milliseconds every) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  for (size_t at = 0; at < body.size() && std::chrono::steady_clock::now() < until && !connection.closedByPeer();
       at += piece) {
    if (!connection.send(body.substr(at, piece))) break;
    std::this_thread::sleep_for(every);
  }
  return connection.receive(5);
}

TEST(Connections, SlowBodiesAreCutOffByTheirRoutesDeadlineAndPace) {
  using std::chrono::milliseconds;
  auto options = TestService::defaultOptions();
  options.smallBodyDeadlineMs = 1000;
  options.bodyPaceGraceMs = 500;
  options.minBodyBytesPerSecond = 20000;
  TestService service(options);
  const Headers signedIn{service.newUser(uniqueEmail("pace")), ""};
  const auto headFor = [&](const std::string& path, size_t length, const std::string& token) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n" +
           (token.empty() ? "" : "Authorization: Bearer " + token + "\r\n") +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  };

  // A sign-in form a byte at a time: its route's short deadline ends it.
  {
    RawConnection connection(service.port());
    connection.send(headFor("/account/login", 16000, ""));
    EXPECT_EQ(statusOf(drip(connection, std::string(16000, ' '), 1, milliseconds(100))), 408);
  }
  // A large body that falls behind the minimum pace once its grace is over.
  {
    RawConnection connection(service.port());
    const std::string body = "{\"description\":\"" + std::string((1 << 20) - 18, 'a') + "\"}";
    connection.send(headFor("/budget-requests", body.size(), signedIn.token));
    EXPECT_EQ(statusOf(drip(connection, body, 2000, milliseconds(200))), 408);
  }
  // One that keeps the pace is read to its end.
  {
    RawConnection connection(service.port());
    const std::string body = "{\"title\":\"" + std::string(200000, 'a') + "\"}";
    connection.send(headFor("/budget-requests", body.size(), signedIn.token));
    const int status = statusOf(drip(connection, body, 20000, milliseconds(100)));
    EXPECT_NE(status, 408);
    EXPECT_GE(status, 400);  // answered on its merits: no organization was named
  }
}

TEST(Connections, SignedInCallersKeepAPlaceWhenTheRestAreTaken) {
  auto options = TestService::defaultOptions();
  options.maxConnections = 8;  // two of them kept for signed-in callers
  options.headDeadlineMs = 30000;
  TestService service(options);
  const Headers signedIn{service.newUser(uniqueEmail("reserve")), ""};

  // Unfinished heads hold the six places open to anyone.
  std::vector<std::unique_ptr<RawConnection>> held;
  const auto hold = [&](const std::string& from) {
    held.push_back(std::make_unique<RawConnection>(service.port(), from));
    held.back()->send("GET /health HTTP/1.1\r\n");
  };
  for (int i = 0; i < 6; ++i) hold("127.0.0.2");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // each is admitted on a thread of its own
  EXPECT_EQ(service.get("/health").status, 503);
  EXPECT_EQ(service.get("/account/info", signedIn).status, 200);

  // Idle connections in the kept places make way for a caller with a session.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last caller's place is given back
  hold("127.0.0.3");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  hold("127.0.0.3");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(service.get("/account/info", signedIn).status, 200);
  held[6]->receive(1);
  EXPECT_TRUE(held[6]->closedByPeer());
  EXPECT_FALSE(held[7]->closedByPeer());
  EXPECT_FALSE(held[0]->closedByPeer());
}

}  // namespace
}  // namespace tamiro::testing
