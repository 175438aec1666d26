#include <cmath>
#include <set>

#include "record_list.h"
#include "routes.h"
#include "session.h"
#include "validation.h"

namespace tamiro {
namespace {

constexpr auto kMessage = ErrorStyle::Message;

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

const std::vector<ListField> kProjectFields = {
    {"id", "p.id", FieldKind::Id},
    {"title", "p.title", FieldKind::Text, true},
    {"description", "p.description", FieldKind::Text, true},
    {"icon", "p.icon", FieldKind::Text},
    {"tags", "p.tags", FieldKind::Tags, true},
    {"createdAt", "p.created_at", FieldKind::Text},
};

json load_project(db::Connection& connection, int64_t tenant_id, const std::string& id_text) {
  const auto id = parse_id(id_text);
  if (!id) throw not_found("Project not found");
  auto stmt = connection.prepare(std::string(kProjectColumns) + " WHERE p.id = ? AND p.tenant_id = ?");
  stmt.bind_all({*id, tenant_id});
  if (!stmt.step()) throw not_found("Project not found");
  return project_json(stmt);
}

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

void list_projects(App& app, Call& call) {
  auto scope = enter(app, call);
  ListSource source{kProjectColumns, "p.tenant_id = ?", {scope.membership.tenant_id}, kProjectFields,
                    "p.created_at", "p.id"};
  send_json(call.res, 200, run_list(*scope.connection, source, call.req, project_json));
}

void get_project(App& app, Call& call) {
  auto scope = enter(app, call);
  send_json(call.res, 200, load_project(*scope.connection, scope.membership.tenant_id, call.params[0]));
}

void create_project(App& app, Call& call) {
  auto scope = enter(app, call);
  require_permission(scope.membership, "project:create");
  const auto fields = read_project(parse_object_body(call.req));
  scope.connection
      ->prepare("INSERT INTO projects (tenant_id, title, description, icon, tags, created_at) VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all({scope.membership.tenant_id, fields.title, fields.description, fields.icon, fields.tags.dump(),
                 now_iso8601()})
      .run();
  const auto id = std::to_string(scope.connection->last_insert_id());
  send_json(call.res, 201, load_project(*scope.connection, scope.membership.tenant_id, id));
}

void update_project(App& app, Call& call) {
  auto scope = enter(app, call);
  load_project(*scope.connection, scope.membership.tenant_id, call.params[0]);
  require_permission(scope.membership, "project:update");
  const auto fields = read_project(parse_object_body(call.req));
  scope.connection
      ->prepare("UPDATE projects SET title = ?, description = ?, icon = ?, tags = ? WHERE id = ? AND tenant_id = ?")
      .bind_all({fields.title, fields.description, fields.icon, fields.tags.dump(), *parse_id(call.params[0]),
                 scope.membership.tenant_id})
      .run();
  send_json(call.res, 200, load_project(*scope.connection, scope.membership.tenant_id, call.params[0]));
}

void delete_project(App& app, Call& call) {
  auto scope = enter(app, call);
  json project = load_project(*scope.connection, scope.membership.tenant_id, call.params[0]);
  require_permission(scope.membership, "project:delete");
  scope.connection->prepare("DELETE FROM projects WHERE id = ? AND tenant_id = ?")
      .bind_all({*parse_id(call.params[0]), scope.membership.tenant_id})
      .run();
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

const std::vector<ListField> kRequestFields = {
    {"id", "b.id", FieldKind::Id},
    {"title", "b.title", FieldKind::Text, true},
    {"description", "b.description", FieldKind::Text, true},
    {"amount", "b.amount", FieldKind::Number},
    {"projectId", "b.project_id", FieldKind::Id},
    {"status", "b.status", FieldKind::Text, true},
    {"creatorName", "b.creator_name", FieldKind::Text, true},
    {"createdAt", "b.created_at", FieldKind::Text},
};

struct RequestFields {
  std::string title, description;
  double amount = 0;
  int64_t project_id = 0;
};

RequestFields read_request(db::Connection& connection, int64_t tenant_id, const json& body) {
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
    auto stmt = connection.prepare("SELECT 1 FROM projects WHERE id = ? AND tenant_id = ?");
    stmt.bind_all({*project_id, tenant_id});
    if (!stmt.step()) errors.emplace_back("projectId does not name a project of this organization.");
    fields.project_id = *project_id;
  }
  if (!errors.empty()) throw validation_failed(errors);
  return fields;
}

json load_request(db::Connection& connection, int64_t tenant_id, const std::string& id_text) {
  const auto id = parse_id(id_text);
  if (!id) throw not_found("Budget request not found");
  auto stmt = connection.prepare(std::string(kRequestColumns) + " WHERE b.id = ? AND b.tenant_id = ?");
  stmt.bind_all({*id, tenant_id});
  if (!stmt.step()) throw not_found("Budget request not found");
  return request_json(stmt);
}

// Edits and deletes: only while pending, by the filer or a holder of the approve permission.
void require_editable(const Scope& scope, const json& request) {
  if (request["status"] != "pending") throw conflict("Only a pending budget request can be changed");
  const bool is_filer = request["creatorId"] == std::to_string(scope.caller.user_id);
  if (!is_filer) require_permission(scope.membership, "budget-request:approve");
}

void list_requests(App& app, Call& call) {
  auto scope = enter(app, call);
  ListSource source{kRequestColumns, "b.tenant_id = ?", {scope.membership.tenant_id}, kRequestFields,
                    "b.created_at", "b.id"};
  send_json(call.res, 200, run_list(*scope.connection, source, call.req, request_json));
}

void get_request(App& app, Call& call) {
  auto scope = enter(app, call);
  send_json(call.res, 200, load_request(*scope.connection, scope.membership.tenant_id, call.params[0]));
}

void create_request(App& app, Call& call) {
  auto scope = enter(app, call);
  require_permission(scope.membership, "budget-request:create");
  const json body = parse_object_body(call.req);
  const auto fields = read_request(*scope.connection, scope.membership.tenant_id, body);
  const std::string creator = scope.caller.first_name + " " + scope.caller.last_name;
  scope.connection
      ->prepare("INSERT INTO budget_requests (tenant_id, project_id, title, description, amount, status, creator_id, "
                "creator_name, created_at) VALUES (?, ?, ?, ?, ?, 'pending', ?, ?, ?)")
      .bind_all({scope.membership.tenant_id, fields.project_id, fields.title, fields.description, fields.amount,
                 scope.caller.user_id, creator, now_iso8601()})
      .run();
  const auto id = std::to_string(scope.connection->last_insert_id());
  send_json(call.res, 201, load_request(*scope.connection, scope.membership.tenant_id, id));
}

void update_request(App& app, Call& call) {
  auto scope = enter(app, call);
  const json body = parse_object_body(call.req);
  db::Transaction tx(*scope.connection);
  require_editable(scope, load_request(*scope.connection, scope.membership.tenant_id, call.params[0]));
  const auto fields = read_request(*scope.connection, scope.membership.tenant_id, body);
  scope.connection
      ->prepare("UPDATE budget_requests SET title = ?, description = ?, amount = ?, project_id = ? "
                "WHERE id = ? AND tenant_id = ?")
      .bind_all({fields.title, fields.description, fields.amount, fields.project_id, *parse_id(call.params[0]),
                 scope.membership.tenant_id})
      .run();
  tx.commit();
  send_json(call.res, 200, load_request(*scope.connection, scope.membership.tenant_id, call.params[0]));
}

void delete_request(App& app, Call& call) {
  auto scope = enter(app, call);
  db::Transaction tx(*scope.connection);
  json request = load_request(*scope.connection, scope.membership.tenant_id, call.params[0]);
  require_editable(scope, request);
  scope.connection->prepare("DELETE FROM budget_requests WHERE id = ? AND tenant_id = ?")
      .bind_all({*parse_id(call.params[0]), scope.membership.tenant_id})
      .run();
  tx.commit();
  send_json(call.res, 200, request);
}

void decide_request(App& app, Call& call, const std::string& status, const std::string& permission) {
  auto scope = enter(app, call);
  db::Transaction tx(*scope.connection);
  json request = load_request(*scope.connection, scope.membership.tenant_id, call.params[0]);
  require_permission(scope.membership, permission);
  if (request["status"] != "pending") throw conflict("This budget request has already been decided");
  scope.connection->prepare("UPDATE budget_requests SET status = ? WHERE id = ? AND tenant_id = ?")
      .bind_all({status, *parse_id(call.params[0]), scope.membership.tenant_id})
      .run();
  tx.commit();
  send_json(call.res, 200, load_request(*scope.connection, scope.membership.tenant_id, call.params[0]));
}

}  // namespace

void add_record_routes(Router& router, App& app) {
  const auto bind = [&app](void (*handler)(App&, Call&)) { return [&app, handler](Call& call) { handler(app, call); }; };
  router.add("GET", "/projects", kMessage, bind(list_projects));
  router.add("POST", "/projects", kMessage, bind(create_project));
  router.add("GET", "/projects/{id}", kMessage, bind(get_project));
  router.add("PUT", "/projects/{id}", kMessage, bind(update_project));
  router.add("DELETE", "/projects/{id}", kMessage, bind(delete_project));
  router.add("GET", "/budget-requests", kMessage, bind(list_requests));
  router.add("POST", "/budget-requests", kMessage, bind(create_request));
  router.add("GET", "/budget-requests/{id}", kMessage, bind(get_request));
  router.add("PUT", "/budget-requests/{id}", kMessage, bind(update_request));
  router.add("DELETE", "/budget-requests/{id}", kMessage, bind(delete_request));
  router.add("PUT", "/budget-requests/{id}/approve", kMessage,
             [&app](Call& call) { decide_request(app, call, "approved", "budget-request:approve"); });
  router.add("PUT", "/budget-requests/{id}/reject", kMessage,
             [&app](Call& call) { decide_request(app, call, "rejected", "budget-request:reject"); });
}

}  // namespace tamiro
