/*
 * Reads a single value from an SQLite file through a read-only connection and copies its bytes
 * out. Two smart pointers own the connection and the statement, so each early return releases what
 * was opened.
 */
#include "platform/local_storage_item.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace tamiro::platform {
namespace {

struct CloseDatabase {
  void operator()(sqlite3* database) const { sqlite3_close(database); }
};
struct FinishStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The web view's own storage process may still be ending from a previous run.
constexpr int kBusyPatienceMs = 50;

}  // namespace

std::optional<std::vector<std::byte>> readLocalStorageItem(const std::string& file, std::string_view key) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  sqlite3* opened = nullptr;
  const int status = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  // sqlite3_open_v2 usually returns a handle even when it fails, so it is owned before the status
  // is checked.
  std::unique_ptr<sqlite3, CloseDatabase> database(opened);
  if (status != SQLITE_OK) return std::nullopt;
  sqlite3_busy_timeout(database.get(), kBusyPatienceMs);

  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(database.get(), "SELECT value FROM ItemTable WHERE key = ?1", -1, &prepared, nullptr) !=
      SQLITE_OK) {
    return std::nullopt;
  }
  // Declared after `database` and so destroyed first: sqlite3_close refuses a connection that
  // still has an unfinalized statement.
  std::unique_ptr<sqlite3_stmt, FinishStatement> statement(prepared);
  sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  const auto* bytes = static_cast<const std::byte*>(sqlite3_column_blob(statement.get(), 0));
  const int size = sqlite3_column_bytes(statement.get(), 0);
  // SQLite returns a null pointer for an empty blob; the row exists, so the result is an empty
  // vector and not nullopt.
  if (bytes == nullptr || size <= 0) return std::vector<std::byte>{};
  return std::vector<std::byte>(bytes, bytes + size);
}

}  // namespace tamiro::platform
