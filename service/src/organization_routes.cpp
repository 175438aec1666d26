#include "crypto.h"
#include "permissions.h"
#include "record_list.h"
#include "routes.h"
#include "tenant_scope.h"
#include "validation.h"

namespace tamiro {
namespace {

constexpr int64_t kInviteLifetimeSeconds = 7 * 86400;

// ---- tenants ----

const char* kTenantColumns = "SELECT t.id, t.name, t.created_at, t.owner_id FROM tenants t";

json tenant_json(db::Statement& row) {
  return {{"id", std::to_string(row.int64(0))}, {"name", row.text(1)}, {"createdAt", row.text(2)}};
}

const std::vector<ListField> kTenantFields = {
    {"id", "t.id", FieldKind::Id}, {"name", "t.name", FieldKind::Text, true}, {"createdAt", "t.created_at", FieldKind::Text}};

std::string read_tenant_name(const json& body) {
  auto it = body.find("name");
  if (it == body.end() || !it->is_string()) throw validation_failed({"name must be a text."});
  std::string name = it->get<std::string>();
  if (name.empty()) throw validation_failed({"Name is required."});
  return name;
}

json load_tenant(db::Connection& connection, int64_t id) {
  auto stmt = connection.prepare(std::string(kTenantColumns) + " WHERE t.id = ?");
  stmt.bind(1, id);
  if (!stmt.step()) throw not_found("Organization not found");
  return tenant_json(stmt);
}

void list_tenants(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  auto [condition, values] = organizations_of(caller.user_id);
  ListSource source{kTenantColumns, condition, values, kTenantFields, "t.created_at", "t.id"};
  send_json(call.res, 200, run_list(*connection, source, call.req, tenant_json));
}

void create_tenant(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  const json body = parse_object_body(call.req);
  const std::string name = read_tenant_name(body);
  require_captcha(app, body);
  db::Transaction tx(*connection);
  connection->prepare("INSERT INTO tenants (name, owner_id, created_at) VALUES (?, ?, ?)")
      .bind_all({name, caller.user_id, now_iso8601()})
      .run();
  const int64_t id = connection->last_insert_id();
  add_membership(*connection, id, caller.user_id, "administrator");
  tx.commit();
  send_json(call.res, 201, load_tenant(*connection, id));
}

void get_tenant(TenantScope& scope, Call& call) {
  send_json(call.res, 200, load_tenant(scope.connection(), scope.tenant_id()));
}

void update_tenant(TenantScope& scope, Call& call) {
  scope.require_permission("tenant:manage");
  const std::string name = read_tenant_name(parse_object_body(call.req));
  scope.update_organization({{"name", name}});
  send_json(call.res, 200, load_tenant(scope.connection(), scope.tenant_id()));
}

void delete_tenant(TenantScope& scope, Call& call) {
  scope.require_permission("tenant:delete");
  json tenant = load_tenant(scope.connection(), scope.tenant_id());
  scope.delete_organization();
  send_json(call.res, 200, tenant);
}

// ---- members ----

const char* kMemberColumns =
    "SELECT m.id, u.first_name, u.last_name, u.email, m.role, t.owner_id = m.user_id, m.created_at, u.id "
    "FROM members m JOIN users u ON u.id = m.user_id JOIN tenants t ON t.id = m.tenant_id";

json member_json(db::Statement& row) {
  return {{"id", std::to_string(row.int64(0))},
          {"fullName", row.text(1) + " " + row.text(2)},
          {"firstName", row.text(1)},
          {"lastName", row.text(2)},
          {"email", row.text(3)},
          {"role", row.text(4)},
          {"isOwner", row.int64(5) != 0},
          {"createdAt", row.text(6)},
          {"userId", std::to_string(row.int64(7))}};
}

const TenantRecords kMembers{"members",
                             "m",
                             kMemberColumns,
                             {
                                 {"id", "m.id", FieldKind::Id},
                                 {"fullName", "(u.first_name || ' ' || u.last_name)", FieldKind::Text, true},
                                 {"email", "u.email", FieldKind::Text, true},
                                 {"role", "m.role", FieldKind::Text, true},
                                 {"isOwner", "(t.owner_id = m.user_id)", FieldKind::Boolean},
                                 {"createdAt", "m.created_at", FieldKind::Text},
                             },
                             member_json,
                             "Member not found"};

void current_member(TenantScope& scope, Call& call) {
  json member = scope.load(kMembers, std::to_string(scope.membership().member_id));
  member["permissions"] = permissions_for(scope.membership().role, scope.membership().is_owner);
  send_json(call.res, 200, member);
}

void list_members(TenantScope& scope, Call& call) { send_json(call.res, 200, scope.list(kMembers, call.req)); }

void get_member(TenantScope& scope, Call& call) { send_json(call.res, 200, scope.load(kMembers, call.params[0])); }

void update_member(TenantScope& scope, Call& call) {
  json member = scope.load(kMembers, call.params[0]);
  scope.require_permission("member:update");
  const json body = parse_object_body(call.req);
  auto it = body.find("role");
  if (it == body.end() || !it->is_string() || !is_role(it->get<std::string>())) {
    throw validation_failed({"role must be one of member, projectmanager, administrator."});
  }
  if (member["isOwner"] == true) throw forbidden("The owner's role cannot be changed");
  scope.update(kMembers, call.params[0], {{"role", it->get<std::string>()}});
  send_json(call.res, 200, scope.load(kMembers, call.params[0]));
}

void delete_member(TenantScope& scope, Call& call) {
  json member = scope.load(kMembers, call.params[0]);
  scope.require_permission("member:delete");
  if (member["isOwner"] == true) throw forbidden("The owner cannot be removed");
  scope.remove(kMembers, call.params[0]);
  send_json(call.res, 200, member);
}

// ---- invites ----

json invite_json(db::Statement& row) {
  return {{"id", std::to_string(row.int64(0))}, {"receiver", row.text(1)}, {"createdAt", row.text(2)}};
}

const TenantRecords kInvites{"invites",
                             "i",
                             "SELECT i.id, i.receiver, i.created_at, i.expires_at FROM invites i",
                             {
                                 {"id", "i.id", FieldKind::Id},
                                 {"receiver", "i.receiver", FieldKind::Text, true},
                                 {"createdAt", "i.created_at", FieldKind::Text},
                             },
                             invite_json,
                             "Invitation not found"};

void list_invites(TenantScope& scope, Call& call) {
  scope.require_permission("invite:read");
  send_json(call.res, 200, scope.list(kInvites, call.req, "i.expires_at > ?", {now_unix()}));
}

void create_invites(TenantScope& scope, Call& call) {
  scope.require_permission("invite:create");
  const json body = parse_object_body(call.req);
  auto it = body.find("emails");
  if (it == body.end() || !it->is_array() || it->empty()) throw validation_failed({"At least one email is required."});
  std::vector<std::string> emails;
  std::vector<std::string> invalid;
  for (const auto& entry : *it) {
    if (!entry.is_string() || !validation::is_email(entry.get<std::string>())) {
      invalid.push_back(entry.is_string() ? entry.get<std::string>() : entry.dump());
    } else if (std::find(emails.begin(), emails.end(), entry.get<std::string>()) == emails.end()) {
      emails.push_back(entry.get<std::string>());
    }
  }
  if (!invalid.empty()) throw validation_failed({"Contains one or more invalid email addresses."});

  const json tenant = load_tenant(scope.connection(), scope.tenant_id());
  struct Letter {
    std::string to, link;
  };
  std::vector<Letter> letters;
  json created = json::array();
  db::Transaction tx(scope.connection());
  for (const auto& email : emails) {
    if (scope.any(kMembers, "u.email = ?", {email})) continue;  // already a member
    const std::string code = crypto::random_token();
    // A repeated invitation replaces the earlier one, whose link stops working.
    scope.remove_matching(kInvites, {{"receiver", email}});
    const int64_t id = scope.insert(kInvites, {{"receiver", email},
                                               {"code_hash", crypto::sha256_hex(code)},
                                               {"expires_at", now_unix() + kInviteLifetimeSeconds},
                                               {"created_at", now_iso8601()}});
    created.push_back({{"id", std::to_string(id)}, {"receiver", email}});
    letters.push_back({email, "tamiro://register/invite/" + code + "?email=" + crypto::base64_encode(email)});
  }
  tx.commit();
  const std::string inviter = scope.caller().first_name + " " + scope.caller().last_name;
  for (const auto& letter : letters) {
    scope.app().outbox.send(letter.to, "You are invited to " + tenant["name"].get<std::string>() + " on Tamiro",
                            inviter + " invited you to join the organization " + tenant["name"].get<std::string>() +
                                " on Tamiro. Open this link within seven days to create your account: " + letter.link,
                            letter.link);
  }
  send_json(call.res, 201, {{"data", created}, {"totalRecords", created.size()}});
}

void delete_invite(TenantScope& scope, Call& call) {
  scope.require_permission("invite:delete");
  if (scope.remove_matching(kInvites, {{"receiver", call.params[0]}}) == 0) throw not_found("Invitation not found");
  send_json(call.res, 200, {{"receiver", call.params[0]}});
}

}  // namespace

void add_organization_routes(Router& router, App& app) {
  const auto bind = [&app](void (*handler)(App&, Call&)) { return [&app, handler](Call& call) { handler(app, call); }; };
  router.add("GET", "/tenants", ErrorStyle::Message, bind(list_tenants));
  router.add("POST", "/tenants", ErrorStyle::Message, bind(create_tenant));
  add_organization_route(router, app, "GET", "/tenants/{id}", get_tenant);
  add_organization_route(router, app, "PUT", "/tenants/{id}", update_tenant);
  add_organization_route(router, app, "DELETE", "/tenants/{id}", delete_tenant);
  add_tenant_route(router, app, "GET", "/members/me", current_member);
  add_tenant_route(router, app, "GET", "/members", list_members);
  add_tenant_route(router, app, "GET", "/members/{id}", get_member);
  add_tenant_route(router, app, "PUT", "/members/{id}", update_member);
  add_tenant_route(router, app, "DELETE", "/members/{id}", delete_member);
  add_tenant_route(router, app, "GET", "/invites", list_invites);
  add_tenant_route(router, app, "POST", "/invites", create_invites);
  add_tenant_route(router, app, "DELETE", "/invites/{receiver}", delete_invite);
}

}  // namespace tamiro
