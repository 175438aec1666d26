#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "list_query.h"
#include "record_list.h"
#include "router.h"
#include "session.h"

namespace tamiro {

// Everything that keeps one organization's records away from another's lives
// here: the membership check, and every statement that reads or writes a
// record through its tenant_id column. Route files name tables and columns;
// the organization condition is added by this unit alone.

struct Membership {
  int64_t tenantId = 0;
  int64_t memberId = 0;
  std::string role;
  bool isOwner = false;
};

std::optional<Membership> findMembership(db::Connection& connection, int64_t tenantId, int64_t userId);
void addMembership(db::Connection& connection, int64_t tenantId, int64_t userId, const std::string& role);

// The `tenants` rows a user belongs to, for a list whose select names the
// table `t`.
std::pair<std::string, std::vector<db::Value>> organizationsOf(int64_t userId);

// A kind of record that belongs to one organization through the tenant_id
// column of its table.
struct TenantRecords {
  std::string table;              // "projects"
  std::string alias;              // "p", as `select` names the table
  std::string select;             // "SELECT p.id, ... FROM projects p", joins allowed, no WHERE
  std::vector<ListField> fields;  // what lists filter and sort by
  json (*toJson)(db::Statement& row);
  std::string notFound;                // detail of the 404 for an id outside the organization
  size_t largestRow = kSmallRowBytes;  // the most bytes the columns of one row can hold
};

// Column names come from code; every value is bound.
using Columns = std::vector<std::pair<const char*, db::Value>>;

// A request working inside one organization whose membership has been
// checked. Only the tenant route registrations below make one, so a handler
// that touches an organization's records is always on the router's list of
// tenant-scoped routes.
class TenantScope {
 public:
  App& app() { return app_; }
  db::Connection& connection() { return *connection_; }
  const Caller& caller() const { return caller_; }
  const Membership& membership() const { return membership_; }
  int64_t tenantId() const { return membership_.tenantId; }

  // 403 unless the caller's role holds `key`.
  void requirePermission(const std::string& key) const;

  // The record with this id in the organization; 404 otherwise, also for an
  // id that is not a number.
  json load(const TenantRecords& records, const std::string& idText);
  bool holds(const TenantRecords& records, int64_t id);
  // Whether a record of the organization meets `condition` (written in code
  // against `records.select`, with ? for each of `values`).
  bool any(const TenantRecords& records, const std::string& condition, const std::vector<db::Value>& values);
  // Answers a list read as {data, totalRecords}; `condition` narrows it
  // further. The rows are sent after the handler returns, read on a
  // connection of their own.
  void sendList(httplib::Response& res, const TenantRecords& records, const httplib::Request& req,
                const std::string& condition = "", const std::vector<db::Value>& values = {});

  int64_t insert(const TenantRecords& records, const Columns& columns);
  // Both answer 404 when the id names no record of the organization.
  void update(const TenantRecords& records, const std::string& idText, const Columns& columns);
  void remove(const TenantRecords& records, const std::string& idText);
  // Deletes the organization's records whose columns equal the values given;
  // returns how many went.
  int removeMatching(const TenantRecords& records, const Columns& columns);

  // The organization's own row in `tenants`.
  void updateOrganization(const Columns& columns);
  void deleteOrganization();

 private:
  TenantScope(App& app, db::Lease connection, Caller caller, Membership membership)
      : app_(app), connection_(std::move(connection)), caller_(std::move(caller)), membership_(std::move(membership)) {}

  int64_t recordId(const TenantRecords& records, const std::string& idText) const;

  friend void addTenantRoute(Router&, App&, const std::string&, const std::string&,
                             std::function<void(TenantScope&, Call&)>, size_t);
  friend void addOrganizationRoute(Router&, App&, const std::string&, const std::string&,
                                   std::function<void(TenantScope&, Call&)>);

  App& app_;
  db::Lease connection_;
  Caller caller_;
  Membership membership_;
};

using TenantHandler = std::function<void(TenantScope&, Call&)>;

// A route working in the organization named by X-TENANT-ID: 401 without a
// valid token, 400 without the header, 403 for anyone not a member.
void addTenantRoute(Router& router, App& app, const std::string& method, const std::string& pattern,
                    TenantHandler handler, size_t maxBodyBytes = kFormBodyBytes);
// A route on one organization named by the pattern's first placeholder
// (/tenants/{id}): 401 without a valid token, 403 for anyone not a member.
void addOrganizationRoute(Router& router, App& app, const std::string& method, const std::string& pattern,
                          TenantHandler handler);

}  // namespace tamiro
