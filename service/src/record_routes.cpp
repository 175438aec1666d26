/*
 * Serves the projects and budget requests of a tenant: listing, reading, creating, changing and
 * deleting them, and approving or rejecting a request. A write passes its JSON body through a read
 * function that checks it, then a columns function that maps it to database columns, and
 * TenantScope stores it; the answer is built by the row function named in kProjects or kRequests.
 * A budget request starts as pending, and edits, deletes and decisions are refused once it has
 * left that state.
 */
#include <cmath>
#include <set>

#include "routes.h"
#include "tenant_scope.h"
#include "validation.h"

namespace tamiro {
namespace {

// ---- projects ----

constexpr const char* kProjectColumns =
    "SELECT p.id, p.title, p.description, p.icon, p.tags, p.created_at FROM projects p";

// Reads columns by position, so the indexes have to follow the order in kProjectColumns. Ids go
// out as strings.
json projectJson(db::Statement& row) {
  // Parsing without exceptions: text that is not JSON yields a discarded value, which is no array
  // and so becomes an empty list instead of failing the whole read.
  json tags = json::parse(row.text(4), nullptr, false);
  if (!tags.is_array()) tags = json::array();
  return {{"id", std::to_string(row.int64(0))},
          {"title", row.text(1)},
          {"description", row.text(2)},
          {"icon", row.text(3)},
          {"tags", tags},
          {"createdAt", row.text(5)}};
}

struct ProjectFields {
  std::string title, description, icon;
  json tags = json::array();
};

// Gathers the problems of all fields before throwing, so the caller learns of them in one answer.
// Returns only when there are none.
ProjectFields readProject(const json& body) {
  std::vector<std::string> errors;
  const auto text = [&](const char* name, size_t minLength, const std::string& message, size_t maxLength,
                        const std::string& label) {
    auto it = body.find(name);
    // A missing or non-text field reports just its type and returns early, which spares it a
    // second message about its length.
    if (it == body.end() || !it->is_string()) {
      errors.push_back(std::string(name) + " must be a text.");
      return std::string();
    }
    std::string value = it->get<std::string>();
    if (validation::codePoints(value) < minLength) errors.push_back(message);
    validation::checkMaxLength(errors, value, maxLength, label);
    return value;
  };
  ProjectFields fields;
  fields.title = text("title", 1, "Title is required.", validation::kMaxTitleChars, "Title");
  fields.description = text("description", 12, "Description must be at least 12 characters.",
                            validation::kMaxProjectDescriptionChars, "Description");
  fields.icon = text("icon", 1, "Icon is required.", validation::kMaxIconChars, "Icon");
  // Absent and null both leave the list empty. As an update writes the tags column too, leaving
  // tags out of a PUT clears the stored ones.
  if (auto it = body.find("tags"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) {
      errors.emplace_back("tags must be a list of texts.");
    } else {
      std::set<std::string> seen;
      if (it->size() > 6) errors.emplace_back("A project has at most 6 tags.");
      for (const auto& tag : *it) {
        if (!tag.is_string()) {
          errors.emplace_back("tags must be a list of texts.");
          // One message is enough for a list with wrong types, so the checks stop at the first
          // such tag.
          break;
        }
        const auto value = tag.get<std::string>();
        // Tags are measured in UTF-16 units, unlike the minimum lengths above, which count code
        // points: an emoji that takes two units uses up 2 of the 16.
        const size_t length = validation::utf16Units(value);
        if (length < 1 || length > 16) errors.emplace_back("Each tag has 1 to 16 characters.");
        // The insert reports false for a value already in the set. The comparison is exact, so
        // "Home" and "home" are two tags.
        if (!seen.insert(value).second) errors.emplace_back("Tags must not repeat.");
        fields.tags.push_back(value);
      }
    }
  }
  if (!errors.empty()) throw validationFailed(errors);
  return fields;
}

// Ties the table to its alias, its select, the fields a list query may name and the row function.
// The SQL expressions depend on the alias p that kProjectColumns sets.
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
                              projectJson,
                              "Project not found"};

// Shared by create and update. Tags are stored as JSON text, which projectJson parses back;
// created_at is left out so that an update keeps it.
Columns projectColumns(const ProjectFields& fields) {
  return {{"title", fields.title},
          {"description", fields.description},
          {"icon", fields.icon},
          {"tags", fields.tags.dump()}};
}

void listProjects(TenantScope& scope, Call& call) { scope.sendList(call.res, kProjects, call.req); }

void getProject(TenantScope& scope, Call& call) { sendJson(call.res, 200, scope.load(kProjects, call.params[0])); }

void createProject(TenantScope& scope, Call& call) {
  scope.requirePermission("project:create");
  auto columns = projectColumns(readProject(parseObjectBody(call.body)));
  columns.emplace_back("created_at", nowIso8601());
  // The new row is read back by its id, so the answer has the same form as a later GET.
  const int64_t id = scope.insert(kProjects, columns);
  sendJson(call.res, 201, scope.load(kProjects, std::to_string(id)));
}

void updateProject(TenantScope& scope, Call& call) {
  // The result is dropped: this load is here for its check that the project exists, ahead of the
  // permission and the body.
  scope.load(kProjects, call.params[0]);
  scope.requirePermission("project:update");
  scope.update(kProjects, call.params[0], projectColumns(readProject(parseObjectBody(call.body))));
  sendJson(call.res, 200, scope.load(kProjects, call.params[0]));
}

void deleteProject(TenantScope& scope, Call& call) {
  // Read before the removal, because the answer returns the deleted project.
  json project = scope.load(kProjects, call.params[0]);
  scope.requirePermission("project:delete");
  scope.remove(kProjects, call.params[0]);
  sendJson(call.res, 200, project);
}

// ---- budget requests ----

constexpr const char* kRequestColumns =
    "SELECT b.id, b.title, b.description, b.amount, b.project_id, b.status, b.creator_name, b.created_at, "
    "b.creator_id FROM budget_requests b";

// Positions follow kRequestColumns. The creator may be null in the table and then stays null in
// the answer, which requireEditable relies on.
json requestJson(db::Statement& row) {
  return {{"id", std::to_string(row.int64(0))},
          {"title", row.text(1)},
          {"description", row.text(2)},
          {"amount", row.real(3)},
          {"projectId", std::to_string(row.int64(4))},
          {"status", row.text(5)},
          {"creatorName", row.text(6)},
          {"createdAt", row.text(7)},
          {"creatorId", row.isNull(8) ? json(nullptr) : json(std::to_string(row.int64(8)))}};
}

// Unlike in kProjects, the largest row is given here, since a description may be as big as a
// request body. creatorId is in the answers but not among the fields a list query may name.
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
                              requestJson,
                              "Budget request not found",
                              kMaxBodyBytes};  // pictures ride in the description

struct RequestFields {
  std::string title, description;
  double amount = 0;
  int64_t projectId = 0;
};

// Checks the body like readProject, but needs the scope as well, to look up the project the
// request belongs to.
RequestFields readRequest(TenantScope& scope, const json& body) {
  std::vector<std::string> errors;
  RequestFields fields;
  if (auto it = body.find("title"); it == body.end() || !it->is_string())
    errors.emplace_back("title must be a text.");
  else if ((fields.title = it->get<std::string>()).empty())
    errors.emplace_back("Title is required.");
  // Also runs when the title was missing or not a text; it is then still empty, so there is
  // nothing too long to report.
  validation::checkMaxLength(errors, fields.title, validation::kMaxTitleChars, "Title");
  if (auto it = body.find("description"); it == body.end() || !it->is_string()) {
    errors.emplace_back("description must be a text.");
  } else {
    // Both limits apply to the plain text length, while the description is kept in full, so it can
    // be far larger than the limit suggests.
    const size_t length = validation::plainTextLength(fields.description = it->get<std::string>());
    if (length < 12) errors.emplace_back("Description must be at least 12 characters.");
    if (length > validation::kMaxRequestDescriptionChars) {
      errors.push_back("Description must be at most " + std::to_string(validation::kMaxRequestDescriptionChars) +
                       " characters.");
    }
  }
  if (auto it = body.find("amount"); it == body.end() || !it->is_number()) {
    // The amount is assigned inside the condition, and the comparison runs only on a finite value:
    // 0 and -5 are refused, 0.01 passes.
    errors.emplace_back("amount must be a number.");
  } else if (!std::isfinite(fields.amount = it->get<double>()) || fields.amount <= 0) {
    errors.emplace_back("Amount cannot be zero or negative.");
  }
  // Takes the id as a string, as the answers give it, or as a whole number: "12" and 12 both work,
  // while 12.0 is a floating-point value in JSON parsing and leaves this empty.
  std::optional<int64_t> projectId;
  if (auto it = body.find("projectId"); it != body.end() && it->is_string())
    projectId = parseId(it->get<std::string>());
  else if (it != body.end() && it->is_number_integer())
    projectId = it->get<int64_t>();
  if (!projectId) {
    errors.emplace_back("projectId must name a project.");
  } else {
    // Looked up through the scope, so a project of another organization is refused just like one
    // that does not exist.
    if (!scope.holds(kProjects, *projectId))
      errors.emplace_back("projectId does not name a project of this organization.");
    fields.projectId = *projectId;
  }
  if (!errors.empty()) throw validationFailed(errors);
  return fields;
}

Columns requestColumns(const RequestFields& fields) {
  return {{"title", fields.title},
          {"description", fields.description},
          {"amount", fields.amount},
          {"project_id", fields.projectId}};
}

// Edits and deletes: only while pending, by the filer or a holder of the approve permission.
void requireEditable(const TenantScope& scope, const json& request) {
  // The state comes first: a decided request gives a conflict even to a caller who lacks the
  // permission.
  if (request["status"] != "pending") throw conflict("Only a pending budget request can be changed");
  // Compared as text because requestJson writes ids as strings. A null creator equals no string,
  // so such a request needs the approve permission.
  const bool isFiler = request["creatorId"] == std::to_string(scope.caller().userId);
  if (!isFiler) scope.requirePermission("budget-request:approve");
}

void listRequests(TenantScope& scope, Call& call) { scope.sendList(call.res, kRequests, call.req); }

void getRequest(TenantScope& scope, Call& call) { sendJson(call.res, 200, scope.load(kRequests, call.params[0])); }

// Status, creator and time are set here and not read from the body. The creator's name is stored
// with the row, and no update in these routes rewrites it.
void createRequest(TenantScope& scope, Call& call) {
  scope.requirePermission("budget-request:create");
  const json body = parseObjectBody(call.body);
  auto columns = requestColumns(readRequest(scope, body));
  columns.emplace_back("status", "pending");
  columns.emplace_back("creator_id", scope.caller().userId);
  columns.emplace_back("creator_name", scope.caller().firstName + " " + scope.caller().lastName);
  columns.emplace_back("created_at", nowIso8601());
  const int64_t id = scope.insert(kRequests, columns);
  sendJson(call.res, 201, scope.load(kRequests, std::to_string(id)));
}

void updateRequest(TenantScope& scope, Call& call) {
  const json body = parseObjectBody(call.body);
  // The check and the write share one transaction, so that the state that was checked is the one
  // being changed. An exception from either check leaves before the commit.
  db::Transaction tx(scope.connection());
  requireEditable(scope, scope.load(kRequests, call.params[0]));
  // requestColumns holds no status, creator or creation time, so an edit leaves those as they
  // were.
  scope.update(kRequests, call.params[0], requestColumns(readRequest(scope, body)));
  tx.commit();
  sendJson(call.res, 200, scope.load(kRequests, call.params[0]));
}

void deleteRequest(TenantScope& scope, Call& call) {
  db::Transaction tx(scope.connection());
  // Kept for two uses: the editable check, and the answer after the row is gone.
  json request = scope.load(kRequests, call.params[0]);
  requireEditable(scope, request);
  scope.remove(kRequests, call.params[0]);
  tx.commit();
  sendJson(call.res, 200, request);
}

// Moves a request out of pending, once: rejecting an approved one gives a conflict. Permission is
// checked before the state here, the reverse of requireEditable, and being the filer gives no
// right to decide.
void decideRequest(TenantScope& scope, Call& call, const std::string& status, const std::string& permission) {
  db::Transaction tx(scope.connection());
  json request = scope.load(kRequests, call.params[0]);
  scope.requirePermission(permission);
  if (request["status"] != "pending") throw conflict("This budget request has already been decided");
  // Names a single column, so title, amount and the rest stay untouched.
  scope.update(kRequests, call.params[0], {{"status", status}});
  tx.commit();
  sendJson(call.res, 200, scope.load(kRequests, call.params[0]));
}

}  // namespace

// Approve and reject share decideRequest and differ in the status and the permission they pass.
// The two routes that accept a description with pictures pass kMaxBodyBytes, the same figure
// kRequests gives as its largest row; raise them together.
void addRecordRoutes(Router& router, App& app) {
  addTenantRoute(router, app, "GET", "/projects", listProjects);
  addTenantRoute(router, app, "POST", "/projects", createProject);
  addTenantRoute(router, app, "GET", "/projects/{id}", getProject);
  addTenantRoute(router, app, "PUT", "/projects/{id}", updateProject);
  addTenantRoute(router, app, "DELETE", "/projects/{id}", deleteProject);
  addTenantRoute(router, app, "GET", "/budget-requests", listRequests);
  addTenantRoute(router, app, "POST", "/budget-requests", createRequest, kMaxBodyBytes);
  addTenantRoute(router, app, "GET", "/budget-requests/{id}", getRequest);
  addTenantRoute(router, app, "PUT", "/budget-requests/{id}", updateRequest, kMaxBodyBytes);
  addTenantRoute(router, app, "DELETE", "/budget-requests/{id}", deleteRequest);
  addTenantRoute(router, app, "PUT", "/budget-requests/{id}/approve", [](TenantScope& scope, Call& call) {
    decideRequest(scope, call, "approved", "budget-request:approve");
  });
  addTenantRoute(router, app, "PUT", "/budget-requests/{id}/reject", [](TenantScope& scope, Call& call) {
    decideRequest(scope, call, "rejected", "budget-request:reject");
  });
}

}  // namespace tamiro
