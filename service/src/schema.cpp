/*
 * Keeps the database layout as an ordered list of SQL scripts and applies the ones a database has
 * not had yet. The version is the number of scripts already applied, so it doubles as the index of
 * the next one to run. Migration creates the version table first, reads the version from it, then
 * runs the remaining scripts and records each, with one commit covering them together.
 */
#include "schema.h"

#include <array>

namespace tamiro {
namespace {

// The position is the version: entry 0 leads to version 1, entry 1 to version 2. A database past
// an entry never runs it again, so editing an old script changes new databases only; a layout
// change belongs in a new entry at the end.
constexpr std::array kMigrations = {
    R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  password_hash TEXT NOT NULL DEFAULT '',
  totp_key TEXT,
  totp_pending_key TEXT,
  recovery_hash TEXT,
  recovery_pending_hash TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE INDEX access_tokens_user ON access_tokens(user_id);
CREATE TABLE password_resets (
  code_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE TABLE tenants (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  owner_id INTEGER NOT NULL REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE members (
  id INTEGER PRIMARY KEY,
  tenant_id INTEGER NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (tenant_id, user_id)
);
CREATE INDEX members_user ON members(user_id);
CREATE TABLE invites (
  id INTEGER PRIMARY KEY,
  tenant_id INTEGER NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  receiver TEXT NOT NULL COLLATE NOCASE,
  code_hash TEXT NOT NULL UNIQUE,
  expires_at INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (tenant_id, receiver)
);
CREATE TABLE projects (
  id INTEGER PRIMARY KEY,
  tenant_id INTEGER NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  icon TEXT NOT NULL,
  tags TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX projects_tenant ON projects(tenant_id, created_at, id);
CREATE TABLE budget_requests (
  id INTEGER PRIMARY KEY,
  tenant_id INTEGER NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  amount REAL NOT NULL,
  status TEXT NOT NULL,
  creator_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  creator_name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX budget_requests_tenant ON budget_requests(tenant_id, project_id, created_at, id);
)sql",
    // The time step of the last one-time code accepted, so none is accepted twice.
    R"sql(
ALTER TABLE users ADD COLUMN totp_last_step INTEGER NOT NULL DEFAULT 0;
CREATE INDEX password_resets_user ON password_resets(user_id);
)sql",
    // Whether the account's holder has shown they receive the address's mail
    // (an invitation or reset link) or an outside provider vouched for it.
    // Accounts without a password were made through the Google sign-in.
    R"sql(
ALTER TABLE users ADD COLUMN email_proven INTEGER NOT NULL DEFAULT 0;
UPDATE users SET email_proven = 1 WHERE password_hash = '';
)sql",
};

}  // namespace

// MAX over an empty table is NULL, which COALESCE turns into 0, so the query yields exactly one
// row and a fresh database starts at the first script. The table has to exist before the call.
int schemaVersion(db::Connection& connection) {
  auto stmt = connection.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
  stmt.step();
  return static_cast<int>(stmt.int64(0));
}

void migrate(db::Connection& connection) {
  connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  db::Transaction tx(connection);
  const int current = schemaVersion(connection);
  // At version 1 with three scripts, entries 1 and 2 run and rows 2 and 3 are added. A version
  // equal to or above the count runs nothing.
  for (int step = current; step < static_cast<int>(kMigrations.size()); ++step) {
    connection.exec(kMigrations[static_cast<size_t>(step)]);
    // Rows are added rather than replaced, which is why the version is read as a maximum.
    connection.prepare("INSERT INTO schema_version (version) VALUES (?)").bind(1, int64_t{step + 1}).run();
  }
  tx.commit();
}

}  // namespace tamiro
