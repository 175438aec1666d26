/*
 * Serves organizations, their members and their invitations. addOrganizationRoutes ties the paths
 * to handlers: listing and creating tenants work from the App, taking a pooled connection and
 * identifying the caller themselves, while the other handlers get a TenantScope that carries the
 * connection, the caller and the membership. kMembers and kInvites describe how their records are
 * selected, filtered and turned into JSON, and the scope's calls take them as arguments. Handlers
 * refuse a request by throwing; updated rows are read back for the reply, and tenants and members
 * are loaded before they are deleted.
 */
#include "crypto.h"
#include "permissions.h"
#include "record_list.h"
#include "routes.h"
#include "tenant_scope.h"
#include "validation.h"

namespace tamiro {
namespace {

// 7 * 86400 = 604800 seconds. The mail written in createInvites says "seven days" in words, so the
// two change together.
constexpr int64_t kInviteLifetimeSeconds = int64_t{7} * 86400;

// ---- tenants ----

constexpr const char* kTenantColumns = "SELECT t.id, t.name, t.created_at, t.owner_id FROM tenants t";

// Reads columns by position, so it must follow the order in kTenantColumns. Ids go out as text,
// which keeps a 64-bit value exact in clients that read JSON numbers as doubles.
json tenantJson(db::Statement& row) {
  return {{"id", std::to_string(row.int64(0))}, {"name", row.text(1)}, {"createdAt", row.text(2)}};
}

// The names match the keys of tenantJson, so a client filters and sorts by what it sees; q
// searches only the name.
const std::vector<ListField> kTenantFields = {{"id", "t.id", FieldKind::Id},
                                              {"name", "t.name", FieldKind::Text, true},
                                              {"createdAt", "t.created_at", FieldKind::Text}};

// Creating and renaming share these checks. A missing name and one that is not a string get the
// same message; the type is tested before get, which would otherwise throw a JSON error instead of
// a validation one.
std::string readTenantName(const json& body) {
  auto it = body.find("name");
  if (it == body.end() || !it->is_string()) throw validationFailed({"name must be a text."});
  std::string name = it->get<std::string>();
  if (name.empty()) throw validationFailed({"Name is required."});
  std::vector<std::string> errors;
  validation::checkMaxLength(errors, name, validation::kMaxNameChars, "Name");
  if (!errors.empty()) throw validationFailed(errors);
  return name;
}

json loadTenant(db::Connection& connection, int64_t id) {
  auto stmt = connection.prepare(std::string(kTenantColumns) + " WHERE t.id = ?");
  stmt.bind(1, id);
  if (!stmt.step()) throw notFound("Organization not found");
  return tenantJson(stmt);
}

// The caller is looked up before the connection is moved into sendList; after that call this
// function no longer has one. The condition from organizationsOf carries its values separately, to
// be bound.
void listTenants(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = requireCaller(*connection, call.req);
  auto [condition, values] = organizationsOf(caller.userId);
  ListSource source{kTenantColumns, condition, values, kTenantFields, "t.created_at", "t.id"};
  sendList(call.res, std::move(connection), source, call.req, tenantJson);
}

// The name is checked before the captcha, so a request with an unusable name is refused without
// getting that far.
void createTenant(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = requireCaller(*connection, call.req);
  const json body = parseObjectBody(call.body);
  const std::string name = readTenantName(body);
  requireCaptcha(app, body);
  // The organization and its creator's administrator membership are committed together, so no
  // organization is left without its first member.
  db::Transaction tx(*connection);
  connection->prepare("INSERT INTO tenants (name, owner_id, created_at) VALUES (?, ?, ?)")
      .bindAll({name, caller.userId, nowIso8601()})
      .run();
  // Must be read before anything else is inserted on this connection, since SQLite remembers only
  // the latest row id.
  const int64_t id = connection->lastInsertId();
  addMembership(*connection, id, caller.userId, "administrator");
  tx.commit();
  sendJson(call.res, 201, loadTenant(*connection, id));
}

void getTenant(TenantScope& scope, Call& call) {
  sendJson(call.res, 200, loadTenant(scope.connection(), scope.tenantId()));
}

void updateTenant(TenantScope& scope, Call& call) {
  scope.requirePermission("tenant:manage");
  const std::string name = readTenantName(parseObjectBody(call.body));
  scope.updateOrganization({{"name", name}});
  sendJson(call.res, 200, loadTenant(scope.connection(), scope.tenantId()));
}

void deleteTenant(TenantScope& scope, Call& call) {
  scope.requirePermission("tenant:delete");
  // Loaded before the deletion because the reply returns the organization, which can no longer be
  // read afterwards.
  json tenant = loadTenant(scope.connection(), scope.tenantId());
  scope.deleteOrganization();
  sendJson(call.res, 200, tenant);
}

// ---- members ----

constexpr const char* kMemberColumns =
    "SELECT m.id, u.first_name, u.last_name, u.email, m.role, t.owner_id = m.user_id, m.created_at, u.id "
    "FROM members m JOIN users u ON u.id = m.user_id JOIN tenants t ON t.id = m.tenant_id";

// Positions follow kMemberColumns. Column 0 is the membership's id, the one used in /members/{id};
// column 7 is the user's own id. Column 5 is an SQL comparison that yields 1 for the owner and 0
// for others.
json memberJson(db::Statement& row) {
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

// The fullName and isOwner expressions repeat what memberJson shows, so filtering by "Ann Lee"
// compares against the same joined text. They use the aliases u and t, which the joins in
// kMemberColumns must keep providing. firstName, lastName and userId are in the reply but cannot
// be filtered on.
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
                             memberJson,
                             "Member not found"};

// The member id comes from the caller's own membership, turned into text because load takes ids as
// they stand in a path.
void currentMember(TenantScope& scope, Call& call) {
  json member = scope.load(kMembers, std::to_string(scope.membership().memberId));
  // Added to this reply alone; the other member replies do not carry permissions.
  member["permissions"] = permissionsFor(scope.membership().role, scope.membership().isOwner);
  sendJson(call.res, 200, member);
}

void listMembers(TenantScope& scope, Call& call) { scope.sendList(call.res, kMembers, call.req); }

void getMember(TenantScope& scope, Call& call) { sendJson(call.res, 200, scope.load(kMembers, call.params[0])); }

// The member is loaded first because the owner check needs it, and loaded again after the update
// so the reply shows the stored role.
void updateMember(TenantScope& scope, Call& call) {
  json member = scope.load(kMembers, call.params[0]);
  scope.requirePermission("member:update");
  const json body = parseObjectBody(call.body);
  auto it = body.find("role");
  if (it == body.end() || !it->is_string() || !isRole(it->get<std::string>())) {
    throw validationFailed({"role must be one of member, projectmanager, administrator."});
  }
  // Holds for every caller, whatever their permissions: ownership comes from the tenant's
  // owner_id, not from the role.
  if (member["isOwner"] == true) throw forbidden("The owner's role cannot be changed");
  scope.update(kMembers, call.params[0], {{"role", it->get<std::string>()}});
  sendJson(call.res, 200, scope.load(kMembers, call.params[0]));
}

// The copy loaded here serves both the owner check and the reply, as the row is gone by then.
void deleteMember(TenantScope& scope, Call& call) {
  json member = scope.load(kMembers, call.params[0]);
  scope.requirePermission("member:delete");
  if (member["isOwner"] == true) throw forbidden("The owner cannot be removed");
  scope.remove(kMembers, call.params[0]);
  sendJson(call.res, 200, member);
}

// ---- invites ----

json inviteJson(db::Statement& row) {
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
                             inviteJson,
                             "Invitation not found"};

// Expired invitations are filtered out, not deleted. One made at second 1000 expires at 605800 and
// is no longer listed from that second on.
void listInvites(TenantScope& scope, Call& call) {
  scope.requirePermission("invite:read");
  scope.sendList(call.res, kInvites, call.req, "i.expires_at > ?", {nowUnix()});
}

// Works in three stages: check every address, store the invitations in one transaction, then send
// the mails.
void createInvites(TenantScope& scope, Call& call) {
  scope.requirePermission("invite:create");
  const json body = parseObjectBody(call.body);
  auto it = body.find("emails");
  if (it == body.end() || !it->is_array() || it->empty()) throw validationFailed({"At least one email is required."});
  std::vector<std::string> emails;
  std::vector<std::string> invalid;
  // Duplicates are dropped by exact comparison, keeping the first: a, b, a gives a, b. Each
  // address is thus handled once below.
  for (const auto& entry : *it) {
    if (!entry.is_string() || !validation::isEmail(entry.get<std::string>())) {
      invalid.push_back(entry.is_string() ? entry.get<std::string>() : entry.dump());
    } else if (std::find(emails.begin(), emails.end(), entry.get<std::string>()) == emails.end()) {
      emails.push_back(entry.get<std::string>());
    }
  }
  // One bad entry refuses the whole request, before anything is stored or sent.
  if (!invalid.empty()) throw validationFailed({"Contains one or more invalid email addresses."});

  const json tenant = loadTenant(scope.connection(), scope.tenantId());
  struct Letter {
    std::string to, link;
  };
  // Letters are collected while the transaction is open and sent after the commit, so no mail
  // carries a link whose invitation was never stored.
  std::vector<Letter> letters;
  json created = json::array();
  db::Transaction tx(scope.connection());
  for (const auto& email : emails) {
    // Members are skipped without an error. If every address belongs to a member, the reply is
    // still 201, with empty data and totalRecords 0.
    if (scope.any(kMembers, "u.email = ?", {email})) continue;  // already a member
    // The code itself goes into the link, while the invite row keeps only its SHA-256 hash, from
    // which the link cannot be rebuilt.
    const std::string code = crypto::randomToken();
    // A repeated invitation replaces the earlier one, whose link stops working.
    scope.removeMatching(kInvites, {{"receiver", email}});
    const int64_t id = scope.insert(kInvites, {{"receiver", email},
                                               {"code_hash", crypto::sha256Hex(code)},
                                               {"expires_at", nowUnix() + kInviteLifetimeSeconds},
                                               {"created_at", nowIso8601()}});
    created.push_back({{"id", std::to_string(id)}, {"receiver", email}});
    letters.push_back({email, "tamiro://register/invite/" + code + "?email=" + crypto::base64Encode(email)});
  }
  tx.commit();
  const std::string inviter = scope.caller().firstName + " " + scope.caller().lastName;
  for (const auto& letter : letters) {
    scope.app().outbox.send(letter.to, "You are invited to " + tenant["name"].get<std::string>() + " on Tamiro",
                            inviter + " invited you to join the organization " + tenant["name"].get<std::string>() +
                                " on Tamiro. Open this link within seven days to create your account: " + letter.link,
                            letter.link);
  }
  sendJson(call.res, 201, {{"data", created}, {"totalRecords", created.size()}});
}

// The path names the invited address, not the invitation's id. No expiry condition is given, so an
// expired invitation that listInvites hides can still be named here.
void deleteInvite(TenantScope& scope, Call& call) {
  scope.requirePermission("invite:delete");
  if (scope.removeMatching(kInvites, {{"receiver", call.params[0]}}) == 0) throw notFound("Invitation not found");
  sendJson(call.res, 200, {{"receiver", call.params[0]}});
}

}  // namespace

// The handlers keep a reference to app, so it must outlive the router.
void addOrganizationRoutes(Router& router, App& app) {
  const auto bind = [&app](void (*handler)(App&, Call&)) {
    return [&app, handler](Call& call) { handler(app, call); };
  };
  // These two paths name no organization, so their handlers take the App instead of a TenantScope.
  const RouteRules signedIn{TenantFrom::None, true};
  router.add("GET", "/tenants", ErrorStyle::Message, bind(listTenants), signedIn);
  router.add("POST", "/tenants", ErrorStyle::Message, bind(createTenant), signedIn);
  // Here the id in the path is the organization itself; the handlers read it from
  // scope.tenantId(), not from call.params.
  addOrganizationRoute(router, app, "GET", "/tenants/{id}", getTenant);
  addOrganizationRoute(router, app, "PUT", "/tenants/{id}", updateTenant);
  addOrganizationRoute(router, app, "DELETE", "/tenants/{id}", deleteTenant);
  addTenantRoute(router, app, "GET", "/members/me", currentMember);
  addTenantRoute(router, app, "GET", "/members", listMembers);
  addTenantRoute(router, app, "GET", "/members/{id}", getMember);
  addTenantRoute(router, app, "PUT", "/members/{id}", updateMember);
  addTenantRoute(router, app, "DELETE", "/members/{id}", deleteMember);
  addTenantRoute(router, app, "GET", "/invites", listInvites);
  addTenantRoute(router, app, "POST", "/invites", createInvites);
  addTenantRoute(router, app, "DELETE", "/invites/{receiver}", deleteInvite);
}

}  // namespace tamiro
