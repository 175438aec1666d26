/*
 * Runs the service with two organizations and checks that tenant-scoped routes neither show nor
 * change one organization's records for callers from outside it. The routes come from the router
 * itself, while a hand-written table supplies a record and a body for each, and the first test
 * fails when the two disagree. Two tests then send that matrix with different callers and compare
 * what organization A's owner reads before and after. The last two cover what the matrix does not:
 * ids and filters that name another organization's records, and the organization list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "router.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Organization A holds one record of every kind, each showing "alpha" in what
// a read answers: a project, a budget request, a second member and a pending
// invitation. Organization B has a project and a request of its own. The
// outsider belongs to neither.
struct TwoOrganizations {
  // The steps depend on each other: tokens come first, then the organizations they own, then the
  // records inside. Setup failures throw because gtest's ASSERT macros return from the function
  // they stand in, which a constructor does not allow.
  TwoOrganizations() {
    alice = service.newUser(uniqueEmail("alpha-owner"));
    bob = service.newUser(uniqueEmail("beta-owner"));
    outsider = service.newUser(uniqueEmail("outsider"));
    orgA = service.createTenant(alice, "Alpha Org");
    orgB = service.createTenant(bob, "Beta Org");
    projectA = service.createProject({alice, orgA}, "Alpha project");
    requestA = service.createRequest({alice, orgA}, projectA);
    const std::string memberEmail = uniqueEmail("alpha-member");
    service.joinThroughInvite({alice, orgA}, memberEmail);
    // The member's id is looked up through the list filtered by the new address, so the first row
    // is the one that just joined.
    memberA = service.get("/members?email=" + memberEmail, {alice, orgA}).body["data"][0]["id"];
    // This invitation is left unanswered so that it stays pending. Its address, not an id, is what
    // fills the placeholder of the invitation DELETE route.
    inviteeA = uniqueEmail("alpha-invitee");
    if (service.post("/invites", {{"emails", {inviteeA}}}, {alice, orgA}).status != 201) {
      throw std::runtime_error("invitation failed");
    }
    const std::string projectB = service.createProject({bob, orgB}, "Beta project");
    service.createRequest({bob, orgB}, projectB);
  }

  TestService service;
  std::string alice, bob, outsider, orgA, orgB, projectA, requestA, memberA, inviteeA;
};

std::string routeKey(const RouteInfo& route) { return route.method + " " + route.pattern; }

// Erases from a local vector, so the router keeps its full list. What remains takes its
// organization either from the header or from the path.
std::vector<RouteInfo> tenantRoutes(const TestService& service) {
  std::vector<RouteInfo> routes = service.router().routes();
  routes.erase(std::remove_if(routes.begin(), routes.end(),
                              [](const RouteInfo& route) { return route.tenant == TenantFrom::None; }),
               routes.end());
  return routes;
}

// What the matrix sends to a tenant-scoped route: the value of its placeholder
// (a record of organization A) and a body its owner's own call would accept.
struct Probe {
  // Empty for routes whose pattern has no placeholder; target() ignores it there.
  std::string record;
  // Null means that no body is sent at all, which differs from an empty object, sent as the two
  // characters {}.
  json body;
};

// A tenant-scoped route missing here fails every test below until it is added.
std::map<std::string, Probe> probes(const TwoOrganizations& a) {
  // The same body serves the create and the update route, so it has to satisfy the checks of both.
  const json project = {
      {"title", "Renamed"}, {"description", "twelve chars or more"}, {"icon", "i"}, {"tags", json::array()}};
  // The request names A's project. When Bob posts it from his own organization, the body itself
  // therefore points across the boundary, even though the route has no placeholder.
  const json request = {
      {"title", "Edited"}, {"description", "<p>twelve characters</p>"}, {"amount", 5}, {"projectId", a.projectA}};
  // Keys must equal routeKey() exactly: the method, one space, and the pattern with its
  // placeholder name as registered. GET /members/me needs its own entry beside GET /members/{id}
  // because the two are separate patterns.
  return {
      {"GET /projects", {"", nullptr}},
      {"POST /projects", {"", project}},
      {"GET /projects/{id}", {a.projectA, nullptr}},
      {"PUT /projects/{id}", {a.projectA, project}},
      {"DELETE /projects/{id}", {a.projectA, nullptr}},
      {"GET /budget-requests", {"", nullptr}},
      {"POST /budget-requests", {"", request}},
      {"GET /budget-requests/{id}", {a.requestA, nullptr}},
      {"PUT /budget-requests/{id}", {a.requestA, request}},
      {"DELETE /budget-requests/{id}", {a.requestA, nullptr}},
      {"PUT /budget-requests/{id}/approve", {a.requestA, json::object()}},
      {"PUT /budget-requests/{id}/reject", {a.requestA, json::object()}},
      {"GET /tenants/{id}", {a.orgA, nullptr}},
      {"PUT /tenants/{id}", {a.orgA, {{"name", "Renamed"}}}},
      {"DELETE /tenants/{id}", {a.orgA, nullptr}},
      {"GET /members/me", {"", nullptr}},
      {"GET /members", {"", nullptr}},
      {"GET /members/{id}", {a.memberA, nullptr}},
      {"PUT /members/{id}", {a.memberA, {{"role", "projectmanager"}}}},
      {"DELETE /members/{id}", {a.memberA, nullptr}},
      {"GET /invites", {"", nullptr}},
      {"POST /invites", {"", {{"emails", {"someone@example.com"}}}}},
      {"DELETE /invites/{receiver}", {a.inviteeA, nullptr}},
  };
}

// Letters, digits and four marks pass through; each other byte becomes % and two hex digits. The @
// of an address is 0x40, so it turns into %40, and "1 OR 1=1" turns into 1%20OR%201%3D1. The loop
// variable is unsigned because a negative char would be an invalid argument to isalnum and would
// give a negative index into kHex.
std::string percentEncoded(const std::string& text) {
  constexpr const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool hasPlaceholder(const std::string& pattern) { return pattern.find('{') != std::string::npos; }

// The pattern with its placeholder replaced by `value`.
std::string target(const std::string& pattern, const std::string& value) {
  // For /budget-requests/{id}/approve and the value 12, the brace opens at index 17, so the result
  // is the first 17 characters, then 12, then /approve. Only the first placeholder is replaced.
  const size_t open = pattern.find('{');
  if (open == std::string::npos) return pattern;
  return pattern.substr(0, open) + percentEncoded(value) + pattern.substr(pattern.find('}', open) + 1);
}

Reply send(TestService& service, const RouteInfo& route, const Probe& probe, const std::string& record,
           const Headers& headers) {
  // The record is a parameter of its own, apart from the probe, so that a caller can put another
  // organization's id into a path. The null check matters because dumping a null body would send
  // the word null.
  return service.send(route.method, target(route.pattern, record), headers,
                      probe.body.is_null() ? "" : probe.body.dump());
}

// Everything organization A's owner reads through the tenant-scoped GET
// routes, by route.
std::map<std::string, std::string> snapshotOfA(TwoOrganizations& a) {
  const auto table = probes(a);
  std::map<std::string, std::string> seen;
  for (const auto& route : tenantRoutes(a.service)) {
    // Routes without a probe are skipped here and reported by the first test, so one forgotten
    // entry does not throw from at() in each test.
    if (route.method != "GET" || !table.count(routeKey(route))) continue;
    const Probe& probe = table.at(routeKey(route));
    const Reply reply = send(a.service, route, probe, probe.record, {a.alice, a.orgA});
    // The status is stored with the text, so a record that was deleted shows up as a changed
    // answer as well.
    seen[routeKey(route)] = std::to_string(reply.status) + " " + reply.text;
  }
  return seen;
}

void expectUnchanged(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after,
                     const std::string& by) {
  // Both snapshots walk the same routes and table, so each key of the first exists in the second.
  // EXPECT lets the loop go on and name each read that changed.
  for (const auto& [read, text] : before) {
    EXPECT_EQ(after.at(read), text) << by << " changed what " << read << " shows of organization A";
  }
}

// The parameter is unsigned because tolower is undefined for negative values, which bytes beyond
// ASCII can be where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(TenantIsolation, EveryRouteIsEitherTenantScopedOrNeedsNoOrganization) {
  // The routes that may be registered with TenantFrom::None. Adding one here is a deliberate
  // statement that it works without an organization.
  const std::set<std::string> withoutOrganization = {
      "POST /account/login",
      "GET /account/login/google",
      "POST /account/register",
      "POST /account/register/invite/{secret:code}",
      "POST /account/forgotten-password",
      "POST /account/forgotten-password/{secret:code}",
      "GET /account/info",
      "GET /account/2fa/setup",
      "POST /account/2fa/setup",
      "DELETE /account/2fa",
      "GET /tenants",
      "POST /tenants",
      "GET /health",
      "GET /captcha/api.js",
      "POST /captcha/token",
      "GET /support",
      "GET /terms",
      "GET /account/login/google/authorize",
      "POST /account/login/google/authorize",
      "GET /dev/outbox",
  };
  TwoOrganizations a;
  const auto table = probes(a);
  std::set<std::string> scoped;
  // Each registered route has to land in one of two places: the list above, or the probe table.
  for (const auto& route : a.service.router().routes()) {
    if (route.tenant == TenantFrom::None) {
      EXPECT_TRUE(withoutOrganization.count(routeKey(route)))
          << routeKey(route) << " reads no organization: register it as a tenant route, or list it here";
    } else {
      scoped.insert(routeKey(route));
      EXPECT_TRUE(table.count(routeKey(route))) << routeKey(route) << " has no probe in the isolation matrix";
    }
  }
  // The reverse check. The other tests start from the routes, so a probe left behind by a removed
  // or renamed route would otherwise go unnoticed.
  for (const auto& [key, probe] : table) EXPECT_TRUE(scoped.count(key)) << key << " is not a tenant-scoped route";
}

TEST(TenantIsolation, EveryTenantRouteRefusesCallersOutsideTheOrganization) {
  TwoOrganizations a;
  struct Who {
    std::string label;
    std::string token;
    std::string organization;  // in the X-TENANT-ID header, or in the path of /tenants/{id}
    int fromHeader;            // expected status of routes reading the header
    int fromPath;              // of routes reading the path; 0: not applicable
  };
  // Each row is wrong in one respect, so the expected status points to one check. Alice belongs to
  // A and has a valid token, so her 400 comes from the missing header and her 403s from the
  // organization value. Bob and the outsider also have valid tokens and fail on membership. Routes
  // reading the path have no missing-header case, hence the 0.
  const std::vector<Who> callers = {
      {"no token", "", a.orgA, 401, 401},
      {"unknown token", "forged-token", a.orgA, 401, 401},
      {"no organization header", a.alice, "", 400, 0},
      {"member of another organization", a.bob, a.orgA, 403, 403},
      {"user without organizations", a.outsider, a.orgA, 403, 403},
      {"organization that does not exist", a.alice, "999999", 403, 403},
      {"organization id that is not a number", a.alice, "1 OR 1=1", 403, 403},
  };
  const auto table = probes(a);
  const auto before = snapshotOfA(a);
  for (const auto& route : tenantRoutes(a.service)) {
    if (!table.count(routeKey(route))) continue;  // reported by the test above
    const Probe& probe = table.at(routeKey(route));
    for (const auto& who : callers) {
      const bool inPath = route.tenant == TenantFrom::Path;
      const int expected = inPath ? who.fromPath : who.fromHeader;
      if (expected == 0) continue;
      // On a path route the organization is the record, so the caller's value goes into the URL
      // and the header stays empty. On a header route the URL keeps A's real record, so a refusal
      // cannot be mistaken for a missing one.
      const Reply reply = inPath ? send(a.service, route, probe, who.organization, {who.token, ""})
                                 : send(a.service, route, probe, probe.record, {who.token, who.organization});
      EXPECT_EQ(reply.status, expected) << who.label << ": " << routeKey(route);
      EXPECT_TRUE(reply.body.contains("message")) << who.label << ": " << routeKey(route) << ": " << reply.text;
    }
  }
  // One comparison after all calls is enough, because each of them was meant to be refused and
  // none should have left a trace.
  expectUnchanged(before, snapshotOfA(a), "a caller outside the organization");
}

// Bob, working in his own organization, aims every tenant-scoped route at
// organization A's records: nothing of A's is read, changed or removed. The
// same call by A's owner then succeeds, so each probe names a real record and
// carries an acceptable body. Each route gets fresh organizations, since the
// owner's calls change them.
TEST(TenantIsolation, EveryTenantRouteReachesNothingOfAnotherOrganization) {
  // The list is taken from a first fixture that is gone before the loop builds its own for each
  // route.
  std::vector<RouteInfo> routes;
  {
    TwoOrganizations a;
    routes = tenantRoutes(a.service);
  }
  for (const auto& route : routes) {
    TwoOrganizations a;
    const auto table = probes(a);
    if (!table.count(routeKey(route))) continue;  // reported by the first test
    const Probe& probe = table.at(routeKey(route));
    const std::string label = routeKey(route);
    const auto before = snapshotOfA(a);

    // On header routes Bob names his own organization and so passes the membership check. Only the
    // lookup of the record within that organization then stands between him and A's data.
    const Reply reply = route.tenant == TenantFrom::Path ? send(a.service, route, probe, probe.record, {a.bob, ""})
                                                         : send(a.service, route, probe, probe.record, {a.bob, a.orgB});
    // A foreign organization in the path answers 403, and a foreign record answers 404, as a
    // missing one would. Routes without a placeholder may well succeed for Bob in his own
    // organization, so there only server errors are ruled out.
    if (route.tenant == TenantFrom::Path) {
      EXPECT_EQ(reply.status, 403) << label;
    } else if (hasPlaceholder(route.pattern)) {
      EXPECT_EQ(reply.status, 404) << label;
    } else {
      EXPECT_LT(reply.status, 500) << label;
    }
    // The text is lowered first because the names are written "Alpha" and the addresses "alpha".
    // None of B's names or addresses contains the word.
    EXPECT_EQ(lower(reply.text).find("alpha"), std::string::npos) << label << " showed A's data: " << reply.text;
    expectUnchanged(before, snapshotOfA(a), label);

    // This has to follow the comparison, since a successful DELETE or PUT by the owner would
    // change the snapshot.
    const Reply own = send(a.service, route, probe, probe.record, {a.alice, a.orgA});
    EXPECT_GE(own.status, 200) << label << " by A's owner: " << own.text;
    EXPECT_LT(own.status, 300) << label << " by A's owner: " << own.text;
  }
}

TEST(TenantIsolation, RecordsOfAnotherOrganizationCannotBeNamedInYourOwn) {
  TwoOrganizations a;
  const Headers bobHome{a.bob, a.orgB};
  // The body is otherwise acceptable, so the 400 comes from the project, which does not exist as
  // far as Bob's organization is concerned.
  auto filed = a.service.post(
      "/budget-requests",
      {{"title", "Sneaky"}, {"description", "<p>twelve characters</p>"}, {"amount", 5}, {"projectId", a.projectA}},
      bobHome);
  EXPECT_EQ(filed.status, 400);
  // Filters are allowed to name foreign values but match nothing. The total is checked because a
  // count taken outside the organization would reveal that such records exist.
  EXPECT_EQ(a.service.get("/budget-requests?ProjectId=" + a.projectA, bobHome).body["totalRecords"], 0);
  EXPECT_EQ(a.service.get("/members?email_like=alpha", bobHome).body["totalRecords"], 0);
}

TEST(TenantIsolation, OrganizationListShowsOnlyYourOwn) {
  TwoOrganizations a;
  auto mine = a.service.get("/tenants?pageIndex=1&pageSize=10", {a.alice, ""});
  // Bob's organization exists too, so a single row shows that the list is filtered. ASSERT stops
  // the test before the row is indexed.
  ASSERT_EQ(mine.body["data"].size(), 1u);
  EXPECT_EQ(mine.body["data"][0]["id"], a.orgA);
  // A user without organizations gets an empty list rather than a refusal; only a missing token is
  // refused.
  EXPECT_EQ(a.service.get("/tenants", {a.outsider, ""}).body["totalRecords"], 0);
  EXPECT_EQ(a.service.get("/tenants", {"", ""}).status, 401);
}

}  // namespace
}  // namespace tamiro::testing
