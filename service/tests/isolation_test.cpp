#include <gtest/gtest.h>

#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Two organizations with one project and one budget request each, and a user
// who belongs to neither.
class TenantIsolation : public ::testing::Test {
 protected:
  void SetUp() override {
    alice = service.new_user(unique_email("alice"));
    bob = service.new_user(unique_email("bob"));
    outsider = service.new_user(unique_email("outsider"));
    org_a = service.create_tenant(alice, "Org A");
    org_b = service.create_tenant(bob, "Org B");
    project_a = service.create_project({alice, org_a}, "Alpha");
    project_b = service.create_project({bob, org_b}, "Beta");
    request_a = service.create_request({alice, org_a}, project_a);
    request_b = service.create_request({bob, org_b}, project_b);
  }

  TestService service;
  std::string alice, bob, outsider, org_a, org_b, project_a, project_b, request_a, request_b;
};

struct Endpoint {
  std::string method;
  std::string path;  // "{project}" and "{request}" stand for organization A's records
  json body;
};

TEST_F(TenantIsolation, EveryRecordEndpointChecksTokenHeaderAndMembership) {
  const json project_body = {{"title", "T"}, {"description", "twelve chars or more"}, {"icon", "i"}, {"tags", json::array()}};
  const std::vector<Endpoint> endpoints = {
      {"GET", "/projects", nullptr},
      {"POST", "/projects", project_body},
      {"GET", "/projects/{project}", nullptr},
      {"PUT", "/projects/{project}", project_body},
      {"GET", "/budget-requests", nullptr},
      {"GET", "/budget-requests/{request}", nullptr},
      {"PUT", "/budget-requests/{request}/approve", json::object()},
      {"PUT", "/budget-requests/{request}/reject", json::object()},
      {"GET", "/members", nullptr},
      {"GET", "/members/me", nullptr},
      {"GET", "/invites", nullptr},
      {"POST", "/invites", {{"emails", {"x@example.com"}}}},
      {"DELETE", "/budget-requests/{request}", nullptr},
      {"DELETE", "/projects/{project}", nullptr},
  };
  struct Who {
    std::string label;
    Headers headers;
    int expected;
  };
  const std::vector<Who> callers = {
      {"no token", {"", org_a}, 401},
      {"unknown token", {"forged-token", org_a}, 401},
      {"no organization header", {alice, ""}, 400},
      {"member of another organization", {bob, org_a}, 403},
      {"user without organizations", {outsider, org_a}, 403},
      {"organization that does not exist", {alice, "999999"}, 403},
      {"organization id that is not a number", {alice, "1 OR 1=1"}, 403},
  };
  const auto resolve = [&](std::string path) {
    if (auto at = path.find("{project}"); at != std::string::npos) path.replace(at, 9, project_a);
    if (auto at = path.find("{request}"); at != std::string::npos) path.replace(at, 9, request_a);
    return path;
  };
  for (const auto& who : callers) {
    for (const auto& endpoint : endpoints) {
      auto reply = service.send(endpoint.method, resolve(endpoint.path), who.headers,
                                endpoint.body.is_null() ? "" : endpoint.body.dump());
      EXPECT_EQ(reply.status, who.expected) << who.label << ": " << endpoint.method << " " << endpoint.path;
      EXPECT_TRUE(reply.body.contains("message")) << reply.text;
    }
  }
  // Organization A's records were left alone by all of the above.
  EXPECT_EQ(service.get("/budget-requests/" + request_a, {alice, org_a}).body["status"], "pending");
  EXPECT_EQ(service.get("/projects", {alice, org_a}).body["totalRecords"], 1);
}

TEST_F(TenantIsolation, RecordsOfAnotherOrganizationAreNotFoundInYourOwn) {
  const Headers bob_home{bob, org_b};
  const std::vector<std::pair<std::string, std::string>> probes = {
      {"GET", "/projects/" + project_a},
      {"DELETE", "/projects/" + project_a},
      {"GET", "/budget-requests/" + request_a},
      {"PUT", "/budget-requests/" + request_a + "/approve"},
      {"DELETE", "/budget-requests/" + request_a},
  };
  for (const auto& [method, path] : probes) {
    EXPECT_EQ(service.send(method, path, bob_home, method == "PUT" ? "{}" : "").status, 404) << method << " " << path;
  }
  // Filing a request against another organization's project is refused.
  auto filed = service.post("/budget-requests", {{"title", "Sneaky"}, {"description", "<p>twelve characters</p>"},
                                                 {"amount", 5}, {"projectId", project_a}}, bob_home);
  EXPECT_EQ(filed.status, 400);
  // Lists only show one's own organization.
  auto listed = service.get("/budget-requests?ProjectId=" + project_a, bob_home);
  EXPECT_EQ(listed.body["totalRecords"], 0);
}

TEST_F(TenantIsolation, OrganizationEndpointsServeOnlyMembers) {
  auto mine = service.get("/tenants?pageIndex=1&pageSize=10", {alice, ""});
  ASSERT_EQ(mine.body["data"].size(), 1u);
  EXPECT_EQ(mine.body["data"][0]["id"], org_a);
  EXPECT_EQ(service.get("/tenants", {outsider, ""}).body["totalRecords"], 0);
  EXPECT_EQ(service.get("/tenants", {"", ""}).status, 401);
  for (const auto& method : {"GET", "PUT", "DELETE"}) {
    auto reply = service.send(method, "/tenants/" + org_a, {bob, org_a}, std::string(method) == "PUT" ? R"({"name":"x"})" : "");
    EXPECT_EQ(reply.status, 403) << method;
  }
  EXPECT_EQ(service.get("/tenants/" + org_a, {alice, ""}).body["name"], "Org A");
}

}  // namespace
}  // namespace tamiro::testing
