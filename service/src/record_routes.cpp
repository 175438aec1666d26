#include <cmath>
#include <set>

#include "routes.h"
#include "tenant_scope.h"
#include "validation.h"

namespace tamiro {
namespace {

// ---- projects ----

const char* kProjectColumns = "SELECT p.id, p.title, p.description, p.icon, p.tags, p.created_at FROM projects p";

json project_json(db::Statement& row) {
  json tags = json::parse(row.text(4), nullptr, false);
  if (!tags.is_array()) tags = json::array();
  return {{"id", std::to_string(row.int64(0))}, {"title", row.text(1)}, {"description", row.text(2)},
          {"icon", row.text(3)}, {"tags", tags}, {"createdAt", row.text(5)}};
}

struct ProjectFields {
  std::string title, description, icon;
  json tags = json::array();
};

ProjectFields read_project(const json& body) {
  std::vector<std::string> errors;
  const auto text = [&](const char* name, size_t min_length, const std::string& message) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
      errors.push_back(std::string(name) + " must be a text.");
      return std::string();
    }
    std::string value = it->get<std::string>();
    if (validation::code_points(value) < min_length) errors.push_back(message);
    return value;
  };
  ProjectFields fields;
  fields.title = text("title", 1, "Title is required.");
  fields.description = text("description", 12, "Description must be at least 12 characters.");
  fields.icon = text("icon", 1, "Icon is required.");
  if (auto it = body.find("tags"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) {
      errors.emplace_back("tags must be a list of texts.");
    } else {
      std::set<std::string> seen;
      if (it->size() > 6) errors.emplace_back("A project has at most 6 tags.");
      for (const auto& tag : *it) {
        if (!tag.is_string()) {
          errors.emplace_back("tags must be a list of texts.");
          break;
        }
        const auto value = tag.get<std::string>();
        const size_t length = validation::utf16_units(value);
        if (length < 1 || length > 16) errors.emplace_back("Each tag has 1 to 16 characters.");
        if (!seen.insert(value).second) errors.emplace_back("Tags must not repeat.");
        fields.tags.push_back(value);
      }
    }
  }
  if (!errors.empty()) throw validation_failed(errors);
  return fields;
}

const TenantRecords kProjects{"projects",
                              "p",
                              kProjectColumns,
                              {
                                  {"id", "p.id", FieldKind::Id},
                                  {"title", "p.title", FieldKind::Text, true},
                                  {"description", "p.description", FieldKind::Text, true},
                                  {"icon", "p.icon", FieldKind::Text},
                                  {"tags", "p.tags", FieldKind::Tags, true},
                                  {"createdAt", "p.created_at", FieldKind::Text},
                              },
                              project_json,
                              "Project not found"};

Columns project_columns(const ProjectFields& fields) {
  return {{"title", fields.title}, {"description", fields.description}, {"icon", fields.icon},
          {"tags", fields.tags.dump()}};
}

void list_projects(TenantScope& scope, Call& call) { send_json(call.res, 200, scope.list(kProjects, call.req)); }

void get_project(TenantScope& scope, Call& call) {
  send_json(call.res, 200, scope.load(kProjects, call.params[0]));
}

void create_project(TenantScope& scope, Call& call) {
  scope.require_permission("project:create");
  auto columns = project_columns(read_project(parse_object_body(call.req)));
  columns.emplace_back("created_at", now_iso8601());
  const int64_t id = scope.insert(kProjects, columns);
  send_json(call.res, 201, scope.load(kProjects, std::to_string(id)));
}

void update_project(TenantScope& scope, Call& call) {
  scope.load(kProjects, call.params[0]);
  scope.require_permission("project:update");
  scope.update(kProjects, call.params[0], project_columns(read_project(parse_object_body(call.req))));
  send_json(call.res, 200, scope.load(kProjects, call.params[0]));
}

void delete_project(TenantScope& scope, Call& call) {
  json project = scope.load(kProjects, call.params[0]);
  scope.require_permission("project:delete");
  scope.remove(kProjects, call.params[0]);
  send_json(call.res, 200, project);
}

// ---- budget requests ----

const char* kRequestColumns =
    "SELECT b.id, b.title, b.description, b.amount, b.project_id, b.status, b.creator_name, b.created_at, "
    "b.creator_id FROM budget_requests b";

json request_json(db::Statement& row) {
  return {{"id", std::to_string(row.int64(0))},
          {"title", row.text(1)},
          {"description", row.text(2)},
          {"amount", row.real(3)},
          {"projectId", std::to_string(row.int64(4))},
          {"status", row.text(5)},
          {"creatorName", row.text(6)},
          {"createdAt", row.text(7)},
          {"creatorId", row.is_null(8) ? json(nullptr) : json(std::to_string(row.int64(8)))}};
}

const TenantRecords kRequests{"budget_requests",
                              "b",
                              kRequestColumns,
                              {
                                  {"id", "b.id", FieldKind::Id},
                                  {"title", "b.title", FieldKind::Text, true},
                                  {"description", "b.description", FieldKind::Text, true},
                                  {"amount", "b.amount", FieldKind::Number},
                                  {"projectId", "b.project_id", FieldKind::Id},
                                  {"status", "b.status", FieldKind::Text, true},
                                  {"creatorName", "b.creator_name", FieldKind::Text, true},
                                  {"createdAt", "b.created_at", FieldKind::Text},
                              },
                              request_json,
                              "Budget request not found"};

struct RequestFields {
  std::string title, description;
  double amount = 0;
  int64_t project_id = 0;
};

RequestFields read_request(TenantScope& scope, const json& body) {
  std::vector<std::string> errors;
  RequestFields fields;
  if (auto it = body.find("title"); it == body.end() || !it->is_string()) errors.emplace_back("title must be a text.");
  else if ((fields.title = it->get<std::string>()).empty()) errors.emplace_back("Title is required.");
  if (auto it = body.find("description"); it == body.end() || !it->is_string()) {
    errors.emplace_back("description must be a text.");
  } else if (validation::plain_text_length(fields.description = it->get<std::string>()) < 12) {
    errors.emplace_back("Description must be at least 12 characters.");
  }
  if (auto it = body.find("amount"); it == body.end() || !it->is_number()) {
    errors.emplace_back("amount must be a number.");
  } else if (!std::isfinite(fields.amount = it->get<double>()) || fields.amount <= 0) {
    errors.emplace_back("Amount cannot be zero or negative.");
  }
  std::optional<int64_t> project_id;
  if (auto it = body.find("projectId"); it != body.end() && it->is_string()) project_id = parse_id(it->get<std::string>());
  else if (it != body.end() && it->is_number_integer()) project_id = it->get<int64_t>();
  if (!project_id) {
    errors.emplace_back("projectId must name a project.");
  } else {
    if (!scope.holds(kProjects, *project_id)) errors.emplace_back("projectId does not name a project of this organization.");
    fields.project_id = *project_id;
  }
  if (!errors.empty()) throw validation_failed(errors);
  return fields;
}

Columns request_columns(const RequestFields& fields) {
  return {{"title", fields.title}, {"description", fields.description}, {"amount", fields.amount},
          {"project_id", fields.project_id}};
}

// Edits and deletes: only while pending, by the filer or a holder of the approve permission.
void require_editable(const TenantScope& scope, const json& request) {
  if (request["status"] != "pending") throw conflict("Only a pending budget request can be changed");
  const bool is_filer = request["creatorId"] == std::to_string(scope.caller().user_id);
  if (!is_filer) scope.require_permission("budget-request:approve");
}

void list_requests(TenantScope& scope, Call& call) { send_json(call.res, 200, scope.list(kRequests, call.req)); }

void get_request(TenantScope& scope, Call& call) {
  send_json(call.res, 200, scope.load(kRequests, call.params[0]));
}

void create_request(TenantScope& scope, Call& call) {
  scope.require_permission("budget-request:create");
  const json body = parse_object_body(call.req);
  auto columns = request_columns(read_request(scope, body));
  columns.emplace_back("status", "pending");
  columns.emplace_back("creator_id", scope.caller().user_id);
  columns.emplace_back("creator_name", scope.caller().first_name + " " + scope.caller().last_name);
  columns.emplace_back("created_at", now_iso8601());
  const int64_t id = scope.insert(kRequests, columns);
  send_json(call.res, 201, scope.load(kRequests, std::to_string(id)));
}

void update_request(TenantScope& scope, Call& call) {
  const json body = parse_object_body(call.req);
  db::Transaction tx(scope.connection());
  require_editable(scope, scope.load(kRequests, call.params[0]));
  scope.update(kRequests, call.params[0], request_columns(read_request(scope, body)));
  tx.commit();
  send_json(call.res, 200, scope.load(kRequests, call.params[0]));
}

void delete_request(TenantScope& scope, Call& call) {
  db::Transaction tx(scope.connection());
  json request = scope.load(kRequests, call.params[0]);
  require_editable(scope, request);
  scope.remove(kRequests, call.params[0]);
  tx.commit();
  send_json(call.res, 200, request);
}

void decide_request(TenantScope& scope, Call& call, const std::string& status, const std::string& permission) {
  db::Transaction tx(scope.connection());
  json request = scope.load(kRequests, call.params[0]);
  scope.require_permission(permission);
  if (request["status"] != "pending") throw conflict("This budget request has already been decided");
  scope.update(kRequests, call.params[0], {{"status", status}});
  tx.commit();
  send_json(call.res, 200, scope.load(kRequests, call.params[0]));
}

}  // namespace

void add_record_routes(Router& router, App& app) {
  add_tenant_route(router, app, "GET", "/projects", list_projects);
  add_tenant_route(router, app, "POST", "/projects", create_project);
  add_tenant_route(router, app, "GET", "/projects/{id}", get_project);
  add_tenant_route(router, app, "PUT", "/projects/{id}", update_project);
  add_tenant_route(router, app, "DELETE", "/projects/{id}", delete_project);
  add_tenant_route(router, app, "GET", "/budget-requests", list_requests);
  add_tenant_route(router, app, "POST", "/budget-requests", create_request);
  add_tenant_route(router, app, "GET", "/budget-requests/{id}", get_request);
  add_tenant_route(router, app, "PUT", "/budget-requests/{id}", update_request);
  add_tenant_route(router, app, "DELETE", "/budget-requests/{id}", delete_request);
  add_tenant_route(router, app, "PUT", "/budget-requests/{id}/approve", [](TenantScope& scope, Call& call) {
    decide_request(scope, call, "approved", "budget-request:approve");
  });
  add_tenant_route(router, app, "PUT", "/budget-requests/{id}/reject", [](TenantScope& scope, Call& call) {
    decide_request(scope, call, "rejected", "budget-request:reject");
  });
}

}  // namespace tamiro
