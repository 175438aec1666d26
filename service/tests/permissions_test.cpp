/*
 * Checks over HTTP what each role may do inside one organization. The fixture signs up an owner,
 * lets one account per role join through an invitation, and keeps their headers by role, so a test
 * chooses its caller by choosing the headers. One test runs a table of actions as all four roles;
 * the others cover the reported permissions, the protection of the owner and the states of a
 * budget request. gtest builds a new fixture for each test, so removed members and decided
 * requests do not carry over through its fields.
 */
#include <gtest/gtest.h>

#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// One organization with an owner and one member of each role.
class RolePermissions : public ::testing::Test {
 protected:
  // The order matters: the token is needed to create the organization, and the tenant id must be
  // in owner_ before anyone can join through it.
  void SetUp() override {
    owner_ = {service_.newUser(uniqueEmail("owner")), ""};
    owner_.tenant = service_.createTenant(owner_.token, "Roles Org");
    for (const auto& role : {"member", "projectmanager", "administrator"}) {
      const auto email = uniqueEmail(role);
      Headers headers{service_.joinThroughInvite(owner_, email), owner_.tenant};
      // An account that joins is taken to be a member already, so only the other two roles are
      // set. The loop variable is a const char*, and the std::string makes this compare text, not
      // pointers.
      if (std::string(role) != "member") service_.setRole(owner_, email, role);
      byRole_[role] = headers;
      emails_[role] = email;
    }
    byRole_["owner"] = owner_;
  }

  // Asks as the role itself, so the account must still belong to the organization when this is
  // called. An unknown role gets default Headers from operator[], not an error.
  std::string memberId(const std::string& role) { return service_.get("/members/me", byRole_[role]).body["id"]; }

  TestService service_;
  Headers owner_;
  std::map<std::string, Headers> byRole_;
  std::map<std::string, std::string> emails_;
};

TEST_F(RolePermissions, MembersMeReportsThePermissionsOfTheRole) {
  // These are keys each role must have, not its full list; further permissions do not fail the
  // test.
  const std::map<std::string, std::vector<std::string>> expectedKeys = {
      {"member", {"budget-request:create"}},
      {"projectmanager", {"project:create", "budget-request:approve", "budget-request:reject"}},
      {"administrator", {"tenant:manage", "invite:create", "member:update"}},
      {"owner", {"tenant:delete", "tenant:manage", "project:delete"}},
  };
  for (const auto& [role, keys] : expectedKeys) {
    auto me = service_.get("/members/me", byRole_[role]);
    ASSERT_EQ(me.status, 200) << role;
    EXPECT_EQ(me.body["isOwner"], role == "owner") << role;
    const auto permissions = me.body["permissions"];
    for (const auto& key : keys) {
      EXPECT_NE(std::find(permissions.begin(), permissions.end(), key), permissions.end()) << role << " " << key;
    }
    // The one permission checked for absence: no role but the owner may report it.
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
  // Rows that only need some project share this one. The delete row creates its own each time, so
  // this one survives for the rows after it.
  const std::string project = service_.createProject(owner_, "Shared");
  const json projectBody = {
      {"title", "Renamed"}, {"description", "twelve chars or more"}, {"icon", "i"}, {"tags", json::array()}};
  const std::vector<Action> actions = {
      {"create project",
       [&](const Headers& h) { return service_.post("/projects", projectBody, h).status; },
       {"projectmanager", "administrator", "owner"}},
      {"update project",
       [&](const Headers& h) { return service_.put("/projects/" + project, projectBody, h).status; },
       {"projectmanager", "administrator", "owner"}},
      {"delete project",
       [&](const Headers& h) { return service_.del("/projects/" + service_.createProject(owner_), h).status; },
       {"projectmanager", "administrator", "owner"}},
      {"file budget request",
       [&](const Headers& h) {
         return service_
             .post(
                 "/budget-requests",
                 {{"title", "t"}, {"description", "<p>twelve characters</p>"}, {"amount", 1.5}, {"projectId", project}},
                 h)
             .status;
       },
       {"member", "projectmanager", "administrator", "owner"}},
      {"approve",
       [&](const Headers& h) {
         // Every attempt gets a new pending request. A shared one would be decided by the first
         // role allowed to, and the next would then get 409 whatever its permissions.
         return service_
             .put("/budget-requests/" + service_.createRequest(owner_, project) + "/approve", json::object(), h)
             .status;
       },
       {"projectmanager", "administrator", "owner"}},
      {"reject",
       [&](const Headers& h) {
         return service_
             .put("/budget-requests/" + service_.createRequest(owner_, project) + "/reject", json::object(), h)
             .status;
       },
       {"projectmanager", "administrator", "owner"}},
      {"edit another's pending request",
       [&](const Headers& h) {
         // The owner files the request, so the member is neither its filer nor an approver and
         // must get 403, though a member may edit a request of their own.
         return service_
             .put("/budget-requests/" + service_.createRequest(owner_, project),
                  {{"title", "edited"},
                   {"description", "<p>twelve characters</p>"},
                   {"amount", 3},
                   {"projectId", project}},
                  h)
             .status;
       },
       {"projectmanager", "administrator", "owner"}},
      {"rename organization",
       [&](const Headers& h) {
         return service_.put("/tenants/" + owner_.tenant, {{"name", "New name"}}, h).status;
       },
       {"administrator", "owner"}},
      {"list invitations",
       [&](const Headers& h) { return service_.get("/invites", h).status; },
       {"administrator", "owner"}},
      {"invite",
       [&](const Headers& h) {
         // A new address for each attempt, so no role invites someone an earlier one already
         // invited.
         return service_.post("/invites", {{"emails", {uniqueEmail("inv")}}}, h).status;
       },
       {"administrator", "owner"}},
      {"change a role",
       [&](const Headers& h) {
         // The member is given the role it already has, so a successful attempt leaves the roles
         // as the later ones expect them. The id is looked up as the member; only the change
         // itself uses h.
         return service_.put("/members/" + memberId("member"), {{"role", "member"}}, h).status;
       },
       {"administrator", "owner"}},
      {"list members",
       [&](const Headers& h) { return service_.get("/members", h).status; },
       {"member", "projectmanager", "administrator", "owner"}},
  };
  // All attempts work on the same organization, so what one row changes is still there for the
  // next. A new row must not remove a member or change a role.
  for (const auto& action : actions) {
    for (const auto& role : {"member", "projectmanager", "administrator", "owner"}) {
      const int status = action.attempt(byRole_[role]);
      if (action.allowed.count(role)) {
        // Any 2xx passes, so a row need not say whether its route answers 200 or 201.
        EXPECT_GE(status, 200) << action.label << " by " << role;
        EXPECT_LT(status, 300) << action.label << " by " << role;
      } else {
        // Exactly 403, because a 400 or 404 would mean the attempt failed for a reason other than
        // the role.
        EXPECT_EQ(status, 403) << action.label << " by " << role;
      }
    }
  }
}

TEST_F(RolePermissions, OwnerCannotBeDemotedOrRemovedAndOnlyOwnerDeletes) {
  const auto ownerMember = memberId("owner");
  EXPECT_EQ(service_.put("/members/" + ownerMember, {{"role", "member"}}, byRole_["administrator"]).status, 403);
  EXPECT_EQ(service_.del("/members/" + ownerMember, byRole_["administrator"]).status, 403);
  // Even the owner cannot give up the role this way.
  EXPECT_EQ(service_.put("/members/" + ownerMember, {{"role", "member"}}, owner_).status, 403);
  // The owner may change this member's role, so the 400 is about the unknown role name.
  EXPECT_EQ(service_.put("/members/" + memberId("member"), {{"role", "superuser"}}, owner_).status, 400);
  EXPECT_EQ(service_.del("/tenants/" + owner_.tenant, byRole_["administrator"]).status, 403);

  // Removing a member ends their access.
  const auto removed = byRole_["projectmanager"];
  // The id is fetched before the DELETE is sent, while the account can still ask for it. The same
  // headers must then get 403.
  EXPECT_EQ(service_.del("/members/" + memberId("projectmanager"), byRole_["administrator"]).status, 200);
  EXPECT_EQ(service_.get("/projects", removed).status, 403);

  // Deleting comes last, since the checks above need the organization.
  EXPECT_EQ(service_.del("/tenants/" + owner_.tenant, owner_).status, 200);
  // Sent without a tenant: the owner's token still works, but no organization is left to list.
  EXPECT_EQ(service_.get("/tenants", {owner_.token, ""}).body["totalRecords"], 0);
  EXPECT_EQ(service_.get("/projects", owner_).status, 403);
}

TEST_F(RolePermissions, PendingRequestsChangeOnlyByFilerOrApproverAndDecisionsAreFinal) {
  const auto project = service_.createProject(owner_);
  const auto member = byRole_["member"];
  // Filed by the member, who cannot approve, so the edit below can succeed only through the
  // filer's own right.
  const std::string own = service_.createRequest(member, project);
  const json edit = {{"title", "mine, edited"},
                     {"description", "<p>still twelve characters</p>"},
                     {"amount", 7},
                     {"projectId", project}};
  EXPECT_EQ(service_.put("/budget-requests/" + own, edit, member).status, 200);
  EXPECT_EQ(service_.get("/budget-requests/" + own, member).body["title"], "mine, edited");
  EXPECT_EQ(service_.get("/budget-requests/" + own, member).body["creatorName"], "Invited Person");

  // The first approval settles the request. Repeating it, rejecting, editing or deleting must then
  // give 409 even to callers who could do so while it was pending, so the state is what refuses
  // them, not the role.
  EXPECT_EQ(service_.put("/budget-requests/" + own + "/approve", json::object(), owner_).status, 200);
  EXPECT_EQ(service_.put("/budget-requests/" + own + "/approve", json::object(), owner_).status, 409);
  EXPECT_EQ(service_.put("/budget-requests/" + own + "/reject", json::object(), owner_).status, 409);
  EXPECT_EQ(service_.put("/budget-requests/" + own, edit, member).status, 409);
  EXPECT_EQ(service_.del("/budget-requests/" + own, owner_).status, 409);
  // Reading it back shows that the refused calls left the decision as it was.
  EXPECT_EQ(service_.get("/budget-requests/" + own, member).body["status"], "approved");

  // The first request can no longer be deleted, so withdrawing needs one that is still pending.
  const std::string second = service_.createRequest(member, project);
  EXPECT_EQ(service_.del("/budget-requests/" + second, member).status, 200);
  EXPECT_EQ(service_.get("/budget-requests/" + second, member).status, 404);
}

}  // namespace
}  // namespace tamiro::testing
