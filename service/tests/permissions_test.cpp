#include <gtest/gtest.h>

#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// One organization with an owner and one member of each role.
class RolePermissions : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = {service.new_user(unique_email("owner")), ""};
    owner.tenant = service.create_tenant(owner.token, "Roles Org");
    for (const auto& role : {"member", "projectmanager", "administrator"}) {
      const auto email = unique_email(role);
      Headers headers{service.join_through_invite(owner, email), owner.tenant};
      if (std::string(role) != "member") service.set_role(owner, email, role);
      by_role[role] = headers;
      emails[role] = email;
    }
    by_role["owner"] = owner;
  }

  std::string member_id(const std::string& role) {
    return service.get("/members/me", by_role[role]).body["id"];
  }

  TestService service;
  Headers owner;
  std::map<std::string, Headers> by_role;
  std::map<std::string, std::string> emails;
};

TEST_F(RolePermissions, MembersMeReportsThePermissionsOfTheRole) {
  const std::map<std::string, std::vector<std::string>> expected_keys = {
      {"member", {"budget-request:create"}},
      {"projectmanager", {"project:create", "budget-request:approve", "budget-request:reject"}},
      {"administrator", {"tenant:manage", "invite:create", "member:update"}},
      {"owner", {"tenant:delete", "tenant:manage", "project:delete"}},
  };
  for (const auto& [role, keys] : expected_keys) {
    auto me = service.get("/members/me", by_role[role]);
    ASSERT_EQ(me.status, 200) << role;
    EXPECT_EQ(me.body["isOwner"], role == "owner") << role;
    const auto permissions = me.body["permissions"];
    for (const auto& key : keys) {
      EXPECT_NE(std::find(permissions.begin(), permissions.end(), key), permissions.end()) << role << " " << key;
    }
    if (role != "owner") {
      EXPECT_EQ(std::find(permissions.begin(), permissions.end(), "tenant:delete"), permissions.end()) << role;
    }
  }
}

TEST_F(RolePermissions, EachActionIsAllowedExactlyToTheRolesThatHoldIt) {
  struct Action {
    std::string label;
    std::function<int(const Headers&)> attempt;
    std::set<std::string> allowed;
  };
  const std::string project = service.create_project(owner, "Shared");
  const json project_body = {{"title", "Renamed"}, {"description", "twelve chars or more"}, {"icon", "i"},
                             {"tags", json::array()}};
  const std::vector<Action> actions = {
      {"create project", [&](const Headers& h) { return service.post("/projects", project_body, h).status; },
       {"projectmanager", "administrator", "owner"}},
      {"update project", [&](const Headers& h) { return service.put("/projects/" + project, project_body, h).status; },
       {"projectmanager", "administrator", "owner"}},
      {"delete project",
       [&](const Headers& h) { return service.del("/projects/" + service.create_project(owner), h).status; },
       {"projectmanager", "administrator", "owner"}},
      {"file budget request",
       [&](const Headers& h) {
         return service.post("/budget-requests", {{"title", "t"}, {"description", "<p>twelve characters</p>"},
                                                  {"amount", 1.5}, {"projectId", project}}, h).status;
       },
       {"member", "projectmanager", "administrator", "owner"}},
      {"approve",
       [&](const Headers& h) {
         return service.put("/budget-requests/" + service.create_request(owner, project) + "/approve", json::object(), h)
             .status;
       },
       {"projectmanager", "administrator", "owner"}},
      {"reject",
       [&](const Headers& h) {
         return service.put("/budget-requests/" + service.create_request(owner, project) + "/reject", json::object(), h)
             .status;
       },
       {"projectmanager", "administrator", "owner"}},
      {"edit another's pending request",
       [&](const Headers& h) {
         return service.put("/budget-requests/" + service.create_request(owner, project),
                            {{"title", "edited"}, {"description", "<p>twelve characters</p>"}, {"amount", 3},
                             {"projectId", project}}, h).status;
       },
       {"projectmanager", "administrator", "owner"}},
      {"rename organization",
       [&](const Headers& h) { return service.put("/tenants/" + owner.tenant, {{"name", "New name"}}, h).status; },
       {"administrator", "owner"}},
      {"list invitations", [&](const Headers& h) { return service.get("/invites", h).status; },
       {"administrator", "owner"}},
      {"invite", [&](const Headers& h) { return service.post("/invites", {{"emails", {unique_email("inv")}}}, h).status; },
       {"administrator", "owner"}},
      {"change a role",
       [&](const Headers& h) { return service.put("/members/" + member_id("member"), {{"role", "member"}}, h).status; },
       {"administrator", "owner"}},
      {"list members", [&](const Headers& h) { return service.get("/members", h).status; },
       {"member", "projectmanager", "administrator", "owner"}},
  };
  for (const auto& action : actions) {
    for (const auto& role : {"member", "projectmanager", "administrator", "owner"}) {
      const int status = action.attempt(by_role[role]);
      if (action.allowed.count(role)) {
        EXPECT_GE(status, 200) << action.label << " by " << role;
        EXPECT_LT(status, 300) << action.label << " by " << role;
      } else {
        EXPECT_EQ(status, 403) << action.label << " by " << role;
      }
    }
  }
}

TEST_F(RolePermissions, OwnerCannotBeDemotedOrRemovedAndOnlyOwnerDeletes) {
  const auto owner_member = member_id("owner");
  EXPECT_EQ(service.put("/members/" + owner_member, {{"role", "member"}}, by_role["administrator"]).status, 403);
  EXPECT_EQ(service.del("/members/" + owner_member, by_role["administrator"]).status, 403);
  EXPECT_EQ(service.put("/members/" + owner_member, {{"role", "member"}}, owner).status, 403);
  EXPECT_EQ(service.put("/members/" + member_id("member"), {{"role", "superuser"}}, owner).status, 400);
  EXPECT_EQ(service.del("/tenants/" + owner.tenant, by_role["administrator"]).status, 403);

  // Removing a member ends their access.
  const auto removed = by_role["projectmanager"];
  EXPECT_EQ(service.del("/members/" + member_id("projectmanager"), by_role["administrator"]).status, 200);
  EXPECT_EQ(service.get("/projects", removed).status, 403);

  EXPECT_EQ(service.del("/tenants/" + owner.tenant, owner).status, 200);
  EXPECT_EQ(service.get("/tenants", {owner.token, ""}).body["totalRecords"], 0);
  EXPECT_EQ(service.get("/projects", owner).status, 403);
}

TEST_F(RolePermissions, PendingRequestsChangeOnlyByFilerOrApproverAndDecisionsAreFinal) {
  const auto project = service.create_project(owner);
  const auto member = by_role["member"];
  const std::string own = service.create_request(member, project);
  const json edit = {{"title", "mine, edited"}, {"description", "<p>still twelve characters</p>"}, {"amount", 7},
                     {"projectId", project}};
  EXPECT_EQ(service.put("/budget-requests/" + own, edit, member).status, 200);
  EXPECT_EQ(service.get("/budget-requests/" + own, member).body["title"], "mine, edited");
  EXPECT_EQ(service.get("/budget-requests/" + own, member).body["creatorName"], "Invited Person");

  EXPECT_EQ(service.put("/budget-requests/" + own + "/approve", json::object(), owner).status, 200);
  EXPECT_EQ(service.put("/budget-requests/" + own + "/approve", json::object(), owner).status, 409);
  EXPECT_EQ(service.put("/budget-requests/" + own + "/reject", json::object(), owner).status, 409);
  EXPECT_EQ(service.put("/budget-requests/" + own, edit, member).status, 409);
  EXPECT_EQ(service.del("/budget-requests/" + own, owner).status, 409);
  EXPECT_EQ(service.get("/budget-requests/" + own, member).body["status"], "approved");

  const std::string second = service.create_request(member, project);
  EXPECT_EQ(service.del("/budget-requests/" + second, member).status, 200);
  EXPECT_EQ(service.get("/budget-requests/" + second, member).status, 404);
}

}  // namespace
}  // namespace tamiro::testing
