#include "tenant_scope.h"

#include "permissions.h"
#include "record_list.h"

namespace tamiro {
namespace {

Membership require_membership(db::Connection& connection, const Caller& caller, const std::string& tenant_text) {
  const auto tenant_id = parse_id(tenant_text);
  auto membership = tenant_id ? find_membership(connection, *tenant_id, caller.user_id) : std::nullopt;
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

std::string from_clause(const TenantRecords& records) {
  return records.select.substr(records.select.find(" FROM "));
}

std::string tenant_condition(const TenantRecords& records) { return records.alias + ".tenant_id = ?"; }

}  // namespace

std::optional<Membership> find_membership(db::Connection& connection, int64_t tenant_id, int64_t user_id) {
  auto stmt = connection.prepare(
      "SELECT m.id, m.role, t.owner_id = m.user_id FROM members m JOIN tenants t ON t.id = m.tenant_id "
      "WHERE m.tenant_id = ? AND m.user_id = ?");
  stmt.bind_all({tenant_id, user_id});
  if (!stmt.step()) return std::nullopt;
  return Membership{tenant_id, stmt.int64(0), stmt.text(1), stmt.int64(2) != 0};
}

void add_membership(db::Connection& connection, int64_t tenant_id, int64_t user_id, const std::string& role) {
  connection.prepare("INSERT INTO members (tenant_id, user_id, role, created_at) VALUES (?, ?, ?, ?)")
      .bind_all({tenant_id, user_id, role, now_iso8601()})
      .run();
}

std::pair<std::string, std::vector<db::Value>> organizations_of(int64_t user_id) {
  return {"t.id IN (SELECT tenant_id FROM members WHERE user_id = ?)", {user_id}};
}

void TenantScope::require_permission(const std::string& key) const {
  if (!is_permitted(membership_.role, membership_.is_owner, key)) {
    throw forbidden("Your role does not allow this (" + key + ")");
  }
}

int64_t TenantScope::record_id(const TenantRecords& records, const std::string& id_text) const {
  const auto id = parse_id(id_text);
  if (!id) throw not_found(records.not_found);
  return *id;
}

json TenantScope::load(const TenantRecords& records, const std::string& id_text) {
  const int64_t id = record_id(records, id_text);
  auto stmt = connection_->prepare(records.select + " WHERE " + records.alias + ".id = ? AND " +
                                   tenant_condition(records));
  stmt.bind_all({id, tenant_id()});
  if (!stmt.step()) throw not_found(records.not_found);
  return records.to_json(stmt);
}

bool TenantScope::holds(const TenantRecords& records, int64_t id) {
  return any(records, records.alias + ".id = ?", {id});
}

bool TenantScope::any(const TenantRecords& records, const std::string& condition,
                      const std::vector<db::Value>& values) {
  auto stmt = connection_->prepare("SELECT 1" + from_clause(records) + " WHERE " + tenant_condition(records) +
                                   " AND (" + condition + ") LIMIT 1");
  std::vector<db::Value> bound{tenant_id()};
  bound.insert(bound.end(), values.begin(), values.end());
  stmt.bind_all(bound);
  return stmt.step();
}

json TenantScope::list(const TenantRecords& records, const httplib::Request& req, const std::string& condition,
                       const std::vector<db::Value>& values) {
  ListSource source{records.select,
                    condition.empty() ? tenant_condition(records) : tenant_condition(records) + " AND (" + condition + ")",
                    {tenant_id()},
                    records.fields,
                    records.alias + ".created_at",
                    records.alias + ".id"};
  source.where_values.insert(source.where_values.end(), values.begin(), values.end());
  return run_list(*connection_, source, req, records.to_json);
}

int64_t TenantScope::insert(const TenantRecords& records, const Columns& columns) {
  std::string names = "tenant_id";
  std::string marks = "?";
  std::vector<db::Value> values{tenant_id()};
  for (const auto& [name, value] : columns) {
    names += std::string(", ") + name;
    marks += ", ?";
    values.push_back(value);
  }
  connection_->prepare("INSERT INTO " + records.table + " (" + names + ") VALUES (" + marks + ")")
      .bind_all(values)
      .run();
  return connection_->last_insert_id();
}

void TenantScope::update(const TenantRecords& records, const std::string& id_text, const Columns& columns) {
  std::vector<db::Value> values;
  for (const auto& column : columns) values.push_back(column.second);
  values.emplace_back(record_id(records, id_text));
  values.emplace_back(tenant_id());
  connection_->prepare("UPDATE " + records.table + " SET " + assignments(columns, ", ") +
                       " WHERE id = ? AND tenant_id = ?")
      .bind_all(values)
      .run();
  if (connection_->changes() == 0) throw not_found(records.not_found);
}

void TenantScope::remove(const TenantRecords& records, const std::string& id_text) {
  connection_->prepare("DELETE FROM " + records.table + " WHERE id = ? AND tenant_id = ?")
      .bind_all({record_id(records, id_text), tenant_id()})
      .run();
  if (connection_->changes() == 0) throw not_found(records.not_found);
}

int TenantScope::remove_matching(const TenantRecords& records, const Columns& columns) {
  std::vector<db::Value> values{tenant_id()};
  for (const auto& column : columns) values.push_back(column.second);
  connection_->prepare("DELETE FROM " + records.table + " WHERE tenant_id = ? AND " + assignments(columns, " AND "))
      .bind_all(values)
      .run();
  return connection_->changes();
}

void TenantScope::update_organization(const Columns& columns) {
  std::vector<db::Value> values;
  for (const auto& column : columns) values.push_back(column.second);
  values.emplace_back(tenant_id());
  connection_->prepare("UPDATE tenants SET " + assignments(columns, ", ") + " WHERE id = ?").bind_all(values).run();
}

void TenantScope::delete_organization() {
  connection_->prepare("DELETE FROM tenants WHERE id = ?").bind(1, tenant_id()).run();
}

void add_tenant_route(Router& router, App& app, const std::string& method, const std::string& pattern,
                      TenantHandler handler) {
  router.add(method, pattern, ErrorStyle::Message, [&app, handler = std::move(handler)](Call& call) {
    auto connection = app.pool.acquire();
    Caller caller = require_caller(*connection, call.req);
    if (!call.req.has_header("X-TENANT-ID") || call.req.get_header_value("X-TENANT-ID").empty()) {
      throw bad_request("The X-TENANT-ID header is required");
    }
    Membership membership = require_membership(*connection, caller, call.req.get_header_value("X-TENANT-ID"));
    TenantScope scope(app, std::move(connection), std::move(caller), std::move(membership));
    handler(scope, call);
  }, TenantFrom::Header);
}

void add_organization_route(Router& router, App& app, const std::string& method, const std::string& pattern,
                            TenantHandler handler) {
  if (pattern.find('{') == std::string::npos) throw std::logic_error("no organization placeholder in " + pattern);
  router.add(method, pattern, ErrorStyle::Message, [&app, handler = std::move(handler)](Call& call) {
    auto connection = app.pool.acquire();
    Caller caller = require_caller(*connection, call.req);
    Membership membership = require_membership(*connection, caller, call.params.at(0));
    TenantScope scope(app, std::move(connection), std::move(caller), std::move(membership));
    handler(scope, call);
  }, TenantFrom::Path);
}

}  // namespace tamiro
