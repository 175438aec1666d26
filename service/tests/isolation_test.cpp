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
  TwoOrganizations() {
    alice = service.new_user(unique_email("alpha-owner"));
    bob = service.new_user(unique_email("beta-owner"));
    outsider = service.new_user(unique_email("outsider"));
    org_a = service.create_tenant(alice, "Alpha Org");
    org_b = service.create_tenant(bob, "Beta Org");
    project_a = service.create_project({alice, org_a}, "Alpha project");
    request_a = service.create_request({alice, org_a}, project_a);
    const std::string member_email = unique_email("alpha-member");
    service.join_through_invite({alice, org_a}, member_email);
    member_a = service.get("/members?email=" + member_email, {alice, org_a}).body["data"][0]["id"];
    invitee_a = unique_email("alpha-invitee");
    if (service.post("/invites", {{"emails", {invitee_a}}}, {alice, org_a}).status != 201) {
      throw std::runtime_error("invitation failed");
    }
    const std::string project_b = service.create_project({bob, org_b}, "Beta project");
    service.create_request({bob, org_b}, project_b);
  }

  TestService service;
  std::string alice, bob, outsider, org_a, org_b, project_a, request_a, member_a, invitee_a;
};

std::string route_key(const RouteInfo& route) { return route.method + " " + route.pattern; }

std::vector<RouteInfo> tenant_routes(const TestService& service) {
  std::vector<RouteInfo> routes = service.router().routes();
  routes.erase(std::remove_if(routes.begin(), routes.end(),
                              [](const RouteInfo& route) { return route.tenant == TenantFrom::None; }),
               routes.end());
  return routes;
}

// What the matrix sends to a tenant-scoped route: the value of its placeholder
// (a record of organization A) and a body its owner's own call would accept.
struct Probe {
  std::string record;
  json body;
};

// A tenant-scoped route missing here fails every test below until it is added.
std::map<std::string, Probe> probes(const TwoOrganizations& a) {
  const json project = {{"title", "Renamed"}, {"description", "twelve chars or more"}, {"icon", "i"},
                        {"tags", json::array()}};
  const json request = {{"title", "Edited"}, {"description", "<p>twelve characters</p>"}, {"amount", 5},
                        {"projectId", a.project_a}};
  return {
      {"GET /projects", {"", nullptr}},
      {"POST /projects", {"", project}},
      {"GET /projects/{id}", {a.project_a, nullptr}},
      {"PUT /projects/{id}", {a.project_a, project}},
      {"DELETE /projects/{id}", {a.project_a, nullptr}},
      {"GET /budget-requests", {"", nullptr}},
      {"POST /budget-requests", {"", request}},
      {"GET /budget-requests/{id}", {a.request_a, nullptr}},
      {"PUT /budget-requests/{id}", {a.request_a, request}},
      {"DELETE /budget-requests/{id}", {a.request_a, nullptr}},
      {"PUT /budget-requests/{id}/approve", {a.request_a, json::object()}},
      {"PUT /budget-requests/{id}/reject", {a.request_a, json::object()}},
      {"GET /tenants/{id}", {a.org_a, nullptr}},
      {"PUT /tenants/{id}", {a.org_a, {{"name", "Renamed"}}}},
      {"DELETE /tenants/{id}", {a.org_a, nullptr}},
      {"GET /members/me", {"", nullptr}},
      {"GET /members", {"", nullptr}},
      {"GET /members/{id}", {a.member_a, nullptr}},
      {"PUT /members/{id}", {a.member_a, {{"role", "projectmanager"}}}},
      {"DELETE /members/{id}", {a.member_a, nullptr}},
      {"GET /invites", {"", nullptr}},
      {"POST /invites", {"", {{"emails", {"someone@example.com"}}}}},
      {"DELETE /invites/{receiver}", {a.invitee_a, nullptr}},
  };
}

std::string percent_encoded(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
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

bool has_placeholder(const std::string& pattern) { return pattern.find('{') != std::string::npos; }

// The pattern with its placeholder replaced by `value`.
std::string target(const std::string& pattern, const std::string& value) {
  const size_t open = pattern.find('{');
  if (open == std::string::npos) return pattern;
  return pattern.substr(0, open) + percent_encoded(value) + pattern.substr(pattern.find('}', open) + 1);
}

Reply send(TestService& service, const RouteInfo& route, const Probe& probe, const std::string& record,
           const Headers& headers) {
  return service.send(route.method, target(route.pattern, record), headers,
                      probe.body.is_null() ? "" : probe.body.dump());
}

// Everything organization A's owner reads through the tenant-scoped GET
// routes, by route.
std::map<std::string, std::string> snapshot_of_a(TwoOrganizations& a) {
  const auto table = probes(a);
  std::map<std::string, std::string> seen;
  for (const auto& route : tenant_routes(a.service)) {
    if (route.method != "GET" || !table.count(route_key(route))) continue;
    const Probe& probe = table.at(route_key(route));
    const Reply reply = send(a.service, route, probe, probe.record, {a.alice, a.org_a});
    seen[route_key(route)] = std::to_string(reply.status) + " " + reply.text;
  }
  return seen;
}

void expect_unchanged(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after,
                      const std::string& by) {
  for (const auto& [read, text] : before) {
    EXPECT_EQ(after.at(read), text) << by << " changed what " << read << " shows of organization A";
  }
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(TenantIsolation, EveryRouteIsEitherTenantScopedOrNeedsNoOrganization) {
  const std::set<std::string> without_organization = {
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
  for (const auto& route : a.service.router().routes()) {
    if (route.tenant == TenantFrom::None) {
      EXPECT_TRUE(without_organization.count(route_key(route)))
          << route_key(route) << " reads no organization: register it as a tenant route, or list it here";
    } else {
      scoped.insert(route_key(route));
      EXPECT_TRUE(table.count(route_key(route))) << route_key(route) << " has no probe in the isolation matrix";
    }
  }
  for (const auto& [key, probe] : table) EXPECT_TRUE(scoped.count(key)) << key << " is not a tenant-scoped route";
}

TEST(TenantIsolation, EveryTenantRouteRefusesCallersOutsideTheOrganization) {
  TwoOrganizations a;
  struct Who {
    std::string label;
    std::string token;
    std::string organization;  // in the X-TENANT-ID header, or in the path of /tenants/{id}
    int from_header;           // expected status of routes reading the header
    int from_path;             // of routes reading the path; 0: not applicable
  };
  const std::vector<Who> callers = {
      {"no token", "", a.org_a, 401, 401},
      {"unknown token", "forged-token", a.org_a, 401, 401},
      {"no organization header", a.alice, "", 400, 0},
      {"member of another organization", a.bob, a.org_a, 403, 403},
      {"user without organizations", a.outsider, a.org_a, 403, 403},
      {"organization that does not exist", a.alice, "999999", 403, 403},
      {"organization id that is not a number", a.alice, "1 OR 1=1", 403, 403},
  };
  const auto table = probes(a);
  const auto before = snapshot_of_a(a);
  for (const auto& route : tenant_routes(a.service)) {
    if (!table.count(route_key(route))) continue;  // reported by the test above
    const Probe& probe = table.at(route_key(route));
    for (const auto& who : callers) {
      const bool in_path = route.tenant == TenantFrom::Path;
      const int expected = in_path ? who.from_path : who.from_header;
      if (expected == 0) continue;
      const Reply reply = in_path ? send(a.service, route, probe, who.organization, {who.token, ""})
                                  : send(a.service, route, probe, probe.record, {who.token, who.organization});
      EXPECT_EQ(reply.status, expected) << who.label << ": " << route_key(route);
      EXPECT_TRUE(reply.body.contains("message")) << who.label << ": " << route_key(route) << ": " << reply.text;
    }
  }
  expect_unchanged(before, snapshot_of_a(a), "a caller outside the organization");
}

// Bob, working in his own organization, aims every tenant-scoped route at
// organization A's records: nothing of A's is read, changed or removed. The
// same call by A's owner then succeeds, so each probe names a real record and
// carries an acceptable body. Each route gets fresh organizations, since the
// owner's calls change them.
TEST(TenantIsolation, EveryTenantRouteReachesNothingOfAnotherOrganization) {
  std::vector<RouteInfo> routes;
  {
    TwoOrganizations a;
    routes = tenant_routes(a.service);
  }
  for (const auto& route : routes) {
    TwoOrganizations a;
    const auto table = probes(a);
    if (!table.count(route_key(route))) continue;  // reported by the first test
    const Probe& probe = table.at(route_key(route));
    const std::string label = route_key(route);
    const auto before = snapshot_of_a(a);

    const Reply reply = route.tenant == TenantFrom::Path ? send(a.service, route, probe, probe.record, {a.bob, ""})
                                                         : send(a.service, route, probe, probe.record, {a.bob, a.org_b});
    if (route.tenant == TenantFrom::Path) {
      EXPECT_EQ(reply.status, 403) << label;
    } else if (has_placeholder(route.pattern)) {
      EXPECT_EQ(reply.status, 404) << label;
    } else {
      EXPECT_LT(reply.status, 500) << label;
    }
    EXPECT_EQ(lower(reply.text).find("alpha"), std::string::npos) << label << " showed A's data: " << reply.text;
    expect_unchanged(before, snapshot_of_a(a), label);

    const Reply own = send(a.service, route, probe, probe.record, {a.alice, a.org_a});
    EXPECT_GE(own.status, 200) << label << " by A's owner: " << own.text;
    EXPECT_LT(own.status, 300) << label << " by A's owner: " << own.text;
  }
}

TEST(TenantIsolation, RecordsOfAnotherOrganizationCannotBeNamedInYourOwn) {
  TwoOrganizations a;
  const Headers bob_home{a.bob, a.org_b};
  auto filed = a.service.post("/budget-requests", {{"title", "Sneaky"}, {"description", "<p>twelve characters</p>"},
                                                   {"amount", 5}, {"projectId", a.project_a}}, bob_home);
  EXPECT_EQ(filed.status, 400);
  EXPECT_EQ(a.service.get("/budget-requests?ProjectId=" + a.project_a, bob_home).body["totalRecords"], 0);
  EXPECT_EQ(a.service.get("/members?email_like=alpha", bob_home).body["totalRecords"], 0);
}

TEST(TenantIsolation, OrganizationListShowsOnlyYourOwn) {
  TwoOrganizations a;
  auto mine = a.service.get("/tenants?pageIndex=1&pageSize=10", {a.alice, ""});
  ASSERT_EQ(mine.body["data"].size(), 1u);
  EXPECT_EQ(mine.body["data"][0]["id"], a.org_a);
  EXPECT_EQ(a.service.get("/tenants", {a.outsider, ""}).body["totalRecords"], 0);
  EXPECT_EQ(a.service.get("/tenants", {"", ""}).status, 401);
}

}  // namespace
}  // namespace tamiro::testing
