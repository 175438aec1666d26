/*
 * Confines work on an organization's data to callers who belong to it. The route wrappers take a
 * connection, identify the caller, look up the membership and only then build the scope that the
 * handler receives. The scope's record methods add its tenant id to their SQL, so a record of
 * another organization looks the same as one that does not exist. Table, column and condition
 * texts are joined into the SQL as they are, so they must come from the program; request values
 * belong in the bound parameters.
 */
#include "tenant_scope.h"

#include "permissions.h"

namespace tamiro {
namespace {

// A malformed id, an unknown organization and one the caller does not belong to all get the same
// 403, which does not reveal whether the organization exists.
Membership requireMembership(db::Connection& connection, const Caller& caller, const std::string& tenantText) {
  const auto tenantId = parseId(tenantText);
  auto membership = tenantId ? findMembership(connection, *tenantId, caller.userId) : std::nullopt;
  if (!membership) throw forbidden("You are not a member of this organization");
  return *membership;
}

// "a = ?, b = ?" or "a = ? AND b = ?" over the columns' names.
std::string assignments(const Columns& columns, const char* separator) {
  std::string text;
  for (const auto& [name, value] : columns) {
    if (!text.empty()) text += separator;
    text += std::string(name) + " = ?";
  }
  return text;
}

// Reuses the tables and joins of the select without its columns: "SELECT p.id FROM projects p"
// gives " FROM projects p". The cut is at the first uppercase " FROM ", so a subquery among the
// columns would break it, and a select without one makes substr throw.
std::string fromClause(const TenantRecords& records) { return records.select.substr(records.select.find(" FROM ")); }

std::string tenantCondition(const TenantRecords& records) { return records.alias + ".tenant_id = ?"; }

}  // namespace

// Ownership is read from the tenant's owner_id and not from the role, so the two can differ. The
// unique pair of tenant and user allows one row at most.
std::optional<Membership> findMembership(db::Connection& connection, int64_t tenantId, int64_t userId) {
  auto stmt = connection.prepare(
      "SELECT m.id, m.role, t.owner_id = m.user_id FROM members m JOIN tenants t ON t.id = m.tenant_id "
      "WHERE m.tenant_id = ? AND m.user_id = ?");
  stmt.bindAll({tenantId, userId});
  if (!stmt.step()) return std::nullopt;
  return Membership{tenantId, stmt.int64(0), stmt.text(1), stmt.int64(2) != 0};
}

// Checks no permission itself, and a second membership for the same pair violates the table's
// unique constraint.
void addMembership(db::Connection& connection, int64_t tenantId, int64_t userId, const std::string& role) {
  connection.prepare("INSERT INTO members (tenant_id, user_id, role, created_at) VALUES (?, ?, ?, ?)")
      .bindAll({tenantId, userId, role, nowIso8601()})
      .run();
}

// The condition and its value travel together; the query that takes them has to name the tenants
// table t.
std::pair<std::string, std::vector<db::Value>> organizationsOf(int64_t userId) {
  return {"t.id IN (SELECT tenant_id FROM members WHERE user_id = ?)", {userId}};
}

void TenantScope::requirePermission(const std::string& key) const {
  if (!isPermitted(membership_.role, membership_.isOwner, key)) {
    throw forbidden("Your role does not allow this (" + key + ")");
  }
}

// An id that cannot be parsed is answered as a missing record, not as a bad request.
int64_t TenantScope::recordId(const TenantRecords& records, const std::string& idText) const {
  const auto id = parseId(idText);
  if (!id) throw notFound(records.notFound);
  return *id;
}

// The select must end before any WHERE, because the conditions are appended here. The values are
// bound in the order id, then tenant.
json TenantScope::load(const TenantRecords& records, const std::string& idText) {
  const int64_t id = recordId(records, idText);
  auto stmt =
      connection_->prepare(records.select + " WHERE " + records.alias + ".id = ? AND " + tenantCondition(records));
  stmt.bindAll({id, tenantId()});
  if (!stmt.step()) throw notFound(records.notFound);
  return records.toJson(stmt);
}

bool TenantScope::holds(const TenantRecords& records, int64_t id) {
  return any(records, records.alias + ".id = ?", {id});
}

bool TenantScope::any(const TenantRecords& records, const std::string& condition,
                      const std::vector<db::Value>& values) {
  // The parentheses keep an OR inside the condition from reaching past the tenant check. The
  // tenant's placeholder comes first, so its value leads the list and the caller's values follow
  // in their own order.
  auto stmt = connection_->prepare("SELECT 1" + fromClause(records) + " WHERE " + tenantCondition(records) + " AND (" +
                                   condition + ") LIMIT 1");
  std::vector<db::Value> bound{tenantId()};
  bound.insert(bound.end(), values.begin(), values.end());
  stmt.bindAll(bound);
  return stmt.step();
}

void TenantScope::sendList(httplib::Response& res, const TenantRecords& records, const httplib::Request& req,
                           const std::string& condition, const std::vector<db::Value>& values) {
  ListSource source{
      records.select,
      condition.empty() ? tenantCondition(records) : tenantCondition(records) + " AND (" + condition + ")",
      {tenantId()},
      records.fields,
      records.alias + ".created_at",
      records.alias + ".id",
      records.largestRow};
  // Appended after the tenant id, in the order of the placeholders in the condition above. The
  // list is given a pooled connection of its own, separate from the scope's.
  source.whereValues.insert(source.whereValues.end(), values.begin(), values.end());
  ::tamiro::sendList(res, app_.pool.acquire(), source, req, records.toJson);
}

// The tenant column is filled from the scope, so callers leave it out of the columns. Names, marks
// and values grow in step: title and icon give "(tenant_id, title, icon) VALUES (?, ?, ?)".
int64_t TenantScope::insert(const TenantRecords& records, const Columns& columns) {
  std::string names = "tenant_id";
  std::string marks = "?";
  std::vector<db::Value> values{tenantId()};
  for (const auto& [name, value] : columns) {
    names += std::string(", ") + name;
    marks += ", ?";
    values.push_back(value);
  }
  connection_->prepare("INSERT INTO " + records.table + " (" + names + ") VALUES (" + marks + ")")
      .bindAll(values)
      .run();
  return connection_->lastInsertId();
}

// Needs at least one column, or the SET list would be empty. Values follow the placeholders: the
// new values, then id, then tenant.
void TenantScope::update(const TenantRecords& records, const std::string& idText, const Columns& columns) {
  std::vector<db::Value> values;
  for (const auto& column : columns) values.push_back(column.second);
  values.emplace_back(recordId(records, idText));
  values.emplace_back(tenantId());
  connection_
      ->prepare("UPDATE " + records.table + " SET " + assignments(columns, ", ") + " WHERE id = ? AND tenant_id = ?")
      .bindAll(values)
      .run();
  // SQLite counts matched rows even when the new values equal the old, so zero means that this
  // organization has no such record.
  if (connection_->changes() == 0) throw notFound(records.notFound);
}

void TenantScope::remove(const TenantRecords& records, const std::string& idText) {
  connection_->prepare("DELETE FROM " + records.table + " WHERE id = ? AND tenant_id = ?")
      .bindAll({recordId(records, idText), tenantId()})
      .run();
  if (connection_->changes() == 0) throw notFound(records.notFound);
}

// Returns how many rows went, and zero is no error here, unlike in remove. The columns are joined
// by AND and must not be empty; a NULL value matches nothing, because SQL's = is never true for
// NULL.
int TenantScope::removeMatching(const TenantRecords& records, const Columns& columns) {
  std::vector<db::Value> values{tenantId()};
  for (const auto& column : columns) values.push_back(column.second);
  connection_->prepare("DELETE FROM " + records.table + " WHERE tenant_id = ? AND " + assignments(columns, " AND "))
      .bindAll(values)
      .run();
  return connection_->changes();
}

// The tenants table is keyed by id and has no tenant_id, so the general update does not fit it.
void TenantScope::updateOrganization(const Columns& columns) {
  std::vector<db::Value> values;
  for (const auto& column : columns) values.push_back(column.second);
  values.emplace_back(tenantId());
  connection_->prepare("UPDATE tenants SET " + assignments(columns, ", ") + " WHERE id = ?").bindAll(values).run();
}

// The schema declares members, invites, projects and budget requests with ON DELETE CASCADE, so
// they go with the organization where foreign keys are enforced.
void TenantScope::deleteOrganization() {
  connection_->prepare("DELETE FROM tenants WHERE id = ?").bind(1, tenantId()).run();
}

// The stored handler keeps a reference to the app, which must therefore outlive the router.
void addTenantRoute(Router& router, App& app, const std::string& method, const std::string& pattern,
                    TenantHandler handler, size_t maxBodyBytes) {
  router.add(
      method, pattern, ErrorStyle::Message,
      [&app, handler = std::move(handler)](Call& call) {
        auto connection = app.pool.acquire();
        Caller caller = requireCaller(*connection, call.req);
        // Comes after the sign-in check, so a caller without a valid token gets 401 even when this
        // header is missing too.
        if (!call.req.has_header("X-TENANT-ID") || call.req.get_header_value("X-TENANT-ID").empty()) {
          throw badRequest("The X-TENANT-ID header is required");
        }
        Membership membership = requireMembership(*connection, caller, call.req.get_header_value("X-TENANT-ID"));
        // The scope takes over the connection, so the lookups that need it have to come before
        // this line.
        TenantScope scope(app, std::move(connection), std::move(caller), std::move(membership));
        handler(scope, call);
      },
      RouteRules{TenantFrom::Header, true, maxBodyBytes});
}

void addOrganizationRoute(Router& router, App& app, const std::string& method, const std::string& pattern,
                          TenantHandler handler) {
  // Stops a wrong pattern when the route is registered; otherwise params.at(0) would throw on each
  // signed-in request. The first placeholder is the one taken as the organization.
  if (pattern.find('{') == std::string::npos) throw std::logic_error("no organization placeholder in " + pattern);
  router.add(
      method, pattern, ErrorStyle::Message,
      [&app, handler = std::move(handler)](Call& call) {
        auto connection = app.pool.acquire();
        Caller caller = requireCaller(*connection, call.req);
        Membership membership = requireMembership(*connection, caller, call.params.at(0));
        TenantScope scope(app, std::move(connection), std::move(caller), std::move(membership));
        handler(scope, call);
      },
      RouteRules{TenantFrom::Path, true, kFormBodyBytes});
}

}  // namespace tamiro
