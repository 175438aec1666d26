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

}  // namespace
}  // namespace tamiro::testing
