#include "crypto.h"
#include "permissions.h"
#include "record_list.h"
#include "routes.h"
#include "session.h"
#include "validation.h"

namespace tamiro {
namespace {

constexpr auto kMessage = ErrorStyle::Message;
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

// The organization named in the path, for a caller who belongs to it; 403 otherwise.
Membership tenant_in_path(db::Connection& connection, const Caller& caller, const std::string& id_text) {
  const auto id = parse_id(id_text);
  auto membership = id ? find_membership(connection, *id, caller.user_id) : std::nullopt;
  if (!membership) throw forbidden("You are not a member of this organization");
  return *membership;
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
  ListSource source{kTenantColumns, "t.id IN (SELECT tenant_id FROM members WHERE user_id = ?)", {caller.user_id},
                    kTenantFields, "t.created_at", "t.id"};
  send_json(call.res, 200, run_list(*connection, source, call.req, tenant_json));
}

void create_tenant(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  const json body = parse_object_body(call.req);
  const std::string name = read_tenant_name(body);
  require_captcha(app, body);
  db::Transaction tx(*connection);
  const std::string now = now_iso8601();
  connection->prepare("INSERT INTO tenants (name, owner_id, created_at) VALUES (?, ?, ?)")
      .bind_all({name, caller.user_id, now})
      .run();
  const int64_t tenant_id = connection->last_insert_id();
  connection->prepare("INSERT INTO members (tenant_id, user_id, role, created_at) VALUES (?, ?, 'administrator', ?)")
      .bind_all({tenant_id, caller.user_id, now})
      .run();
  tx.commit();
  send_json(call.res, 201, load_tenant(*connection, tenant_id));
}

void get_tenant(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  const Membership membership = tenant_in_path(*connection, caller, call.params[0]);
  send_json(call.res, 200, load_tenant(*connection, membership.tenant_id));
}

void update_tenant(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  const Membership membership = tenant_in_path(*connection, caller, call.params[0]);
  require_permission(membership, "tenant:manage");
  const std::string name = read_tenant_name(parse_object_body(call.req));
  connection->prepare("UPDATE tenants SET name = ? WHERE id = ?").bind_all({name, membership.tenant_id}).run();
  send_json(call.res, 200, load_tenant(*connection, membership.tenant_id));
}

void delete_tenant(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  const Membership membership = tenant_in_path(*connection, caller, call.params[0]);
  require_permission(membership, "tenant:delete");
  json tenant = load_tenant(*connection, membership.tenant_id);
  connection->prepare("DELETE FROM tenants WHERE id = ?").bind(1, membership.tenant_id).run();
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

const std::vector<ListField> kMemberFields = {
    {"id", "m.id", FieldKind::Id},
    {"fullName", "(u.first_name || ' ' || u.last_name)", FieldKind::Text, true},
    {"email", "u.email", FieldKind::Text, true},
    {"role", "m.role", FieldKind::Text, true},
    {"isOwner", "(t.owner_id = m.user_id)", FieldKind::Boolean},
    {"createdAt", "m.created_at", FieldKind::Text},
};

struct Scope {
  db::Lease connection;
  Caller caller;
  Membership membership;
};

Scope enter(App& app, const Call& call) {
  auto connection = app.pool.acquire();
  Caller caller = require_caller(*connection, call.req);
  Membership membership = require_tenant(*connection, call.req, caller);
  return Scope{std::move(connection), std::move(caller), membership};
}

json load_member(db::Connection& connection, int64_t tenant_id, const std::string& id_text) {
  const auto id = parse_id(id_text);
  if (!id) throw not_found("Member not found");
  auto stmt = connection.prepare(std::string(kMemberColumns) + " WHERE m.id = ? AND m.tenant_id = ?");
  stmt.bind_all({*id, tenant_id});
  if (!stmt.step()) throw not_found("Member not found");
  return member_json(stmt);
}

void current_member(App& app, Call& call) {
  auto scope = enter(app, call);
  json member = load_member(*scope.connection, scope.membership.tenant_id, std::to_string(scope.membership.member_id));
  member["permissions"] = permissions_for(scope.membership.role, scope.membership.is_owner);
  send_json(call.res, 200, member);
}

void list_members(App& app, Call& call) {
  auto scope = enter(app, call);
  ListSource source{kMemberColumns, "m.tenant_id = ?", {scope.membership.tenant_id}, kMemberFields, "m.created_at",
                    "m.id"};
  send_json(call.res, 200, run_list(*scope.connection, source, call.req, member_json));
}

void get_member(App& app, Call& call) {
  auto scope = enter(app, call);
  send_json(call.res, 200, load_member(*scope.connection, scope.membership.tenant_id, call.params[0]));
}

void update_member(App& app, Call& call) {
  auto scope = enter(app, call);
  json member = load_member(*scope.connection, scope.membership.tenant_id, call.params[0]);
  require_permission(scope.membership, "member:update");
  const json body = parse_object_body(call.req);
  auto it = body.find("role");
  if (it == body.end() || !it->is_string() || !is_role(it->get<std::string>())) {
    throw validation_failed({"role must be one of member, projectmanager, administrator."});
  }
  if (member["isOwner"] == true) throw forbidden("The owner's role cannot be changed");
  scope.connection->prepare("UPDATE members SET role = ? WHERE id = ? AND tenant_id = ?")
      .bind_all({it->get<std::string>(), *parse_id(call.params[0]), scope.membership.tenant_id})
      .run();
  send_json(call.res, 200, load_member(*scope.connection, scope.membership.tenant_id, call.params[0]));
}

void delete_member(App& app, Call& call) {
  auto scope = enter(app, call);
  json member = load_member(*scope.connection, scope.membership.tenant_id, call.params[0]);
  require_permission(scope.membership, "member:delete");
  if (member["isOwner"] == true) throw forbidden("The owner cannot be removed");
  scope.connection->prepare("DELETE FROM members WHERE id = ? AND tenant_id = ?")
      .bind_all({*parse_id(call.params[0]), scope.membership.tenant_id})
      .run();
  send_json(call.res, 200, member);
}

// ---- invites ----

const char* kInviteColumns = "SELECT i.id, i.receiver, i.created_at, i.expires_at FROM invites i";

json invite_json(db::Statement& row) {
  return {{"id", std::to_string(row.int64(0))}, {"receiver", row.text(1)}, {"createdAt", row.text(2)}};
}

const std::vector<ListField> kInviteFields = {
    {"id", "i.id", FieldKind::Id},
    {"receiver", "i.receiver", FieldKind::Text, true},
    {"createdAt", "i.created_at", FieldKind::Text},
};

void list_invites(App& app, Call& call) {
  auto scope = enter(app, call);
  require_permission(scope.membership, "invite:read");
  ListSource source{kInviteColumns, "i.tenant_id = ? AND i.expires_at > ?",
                    {scope.membership.tenant_id, now_unix()}, kInviteFields, "i.created_at", "i.id"};
  send_json(call.res, 200, run_list(*scope.connection, source, call.req, invite_json));
}

void create_invites(App& app, Call& call) {
  auto scope = enter(app, call);
  require_permission(scope.membership, "invite:create");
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

  const json tenant = load_tenant(*scope.connection, scope.membership.tenant_id);
  struct Letter {
    std::string to, link;
  };
  std::vector<Letter> letters;
  json created = json::array();
  db::Transaction tx(*scope.connection);
  for (const auto& email : emails) {
    auto existing = scope.connection->prepare(
        "SELECT 1 FROM members m JOIN users u ON u.id = m.user_id WHERE m.tenant_id = ? AND u.email = ?");
    existing.bind_all({scope.membership.tenant_id, email});
    if (existing.step()) continue;  // already a member
    const std::string code = crypto::random_token();
    // A repeated invitation replaces the earlier one, whose link stops working.
    scope.connection->prepare("DELETE FROM invites WHERE tenant_id = ? AND receiver = ?")
        .bind_all({scope.membership.tenant_id, email})
        .run();
    scope.connection
        ->prepare("INSERT INTO invites (tenant_id, receiver, code_hash, expires_at, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind_all({scope.membership.tenant_id, email, crypto::sha256_hex(code), now_unix() + kInviteLifetimeSeconds,
                   now_iso8601()})
        .run();
    created.push_back({{"id", std::to_string(scope.connection->last_insert_id())}, {"receiver", email}});
    letters.push_back({email, "tamiro://register/invite/" + code + "?email=" + crypto::base64_encode(email)});
  }
  tx.commit();
  for (const auto& letter : letters) {
    app.outbox.send(letter.to, "You are invited to " + tenant["name"].get<std::string>() + " on Tamiro",
                    scope.caller.first_name + " " + scope.caller.last_name + " invited you to join the organization " +
                        tenant["name"].get<std::string>() + " on Tamiro. Open this link within seven days to create "
                        "your account: " + letter.link,
                    letter.link);
  }
  send_json(call.res, 201, {{"data", created}, {"totalRecords", created.size()}});
}

void delete_invite(App& app, Call& call) {
  auto scope = enter(app, call);
  require_permission(scope.membership, "invite:delete");
  scope.connection->prepare("DELETE FROM invites WHERE tenant_id = ? AND receiver = ?")
      .bind_all({scope.membership.tenant_id, call.params[0]})
      .run();
  if (scope.connection->changes() == 0) throw not_found("Invitation not found");
  send_json(call.res, 200, {{"receiver", call.params[0]}});
}

}  // namespace

void add_organization_routes(Router& router, App& app) {
  const auto bind = [&app](void (*handler)(App&, Call&)) { return [&app, handler](Call& call) { handler(app, call); }; };
  router.add("GET", "/tenants", kMessage, bind(list_tenants));
  router.add("POST", "/tenants", kMessage, bind(create_tenant));
  router.add("GET", "/tenants/{id}", kMessage, bind(get_tenant));
  router.add("PUT", "/tenants/{id}", kMessage, bind(update_tenant));
  router.add("DELETE", "/tenants/{id}", kMessage, bind(delete_tenant));
  router.add("GET", "/members/me", kMessage, bind(current_member));
  router.add("GET", "/members", kMessage, bind(list_members));
  router.add("GET", "/members/{id}", kMessage, bind(get_member));
  router.add("PUT", "/members/{id}", kMessage, bind(update_member));
  router.add("DELETE", "/members/{id}", kMessage, bind(delete_member));
  router.add("GET", "/invites", kMessage, bind(list_invites));
  router.add("POST", "/invites", kMessage, bind(create_invites));
  router.add("DELETE", "/invites/{receiver}", kMessage, bind(delete_invite));
}

}  // namespace tamiro
