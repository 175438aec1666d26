#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "http_support.h"
#include "reply_budget.h"

namespace tamiro {

using RowJson = std::function<json(db::Statement&)>;

// The rows of one list reply, read one at a time by id on a connection the
// reply holds until it ends. A read transaction spans the reply, so the
// count, the order of the ids and every row read later see the same records.
class ListRows {
 public:
  // `rowSql` selects one row with `rowValues` and then its id bound;
  // `largestRow` is the most bytes the columns of one row can hold.
  ListRows(db::Lease connection, std::string rowSql, std::vector<db::Value> rowValues, RowJson toJson,
           size_t largestRow);
  ~ListRows();
  ListRows(const ListRows&) = delete;
  ListRows& operator=(const ListRows&) = delete;

  db::Connection& connection() { return *connection_; }
  void setIds(std::vector<int64_t> ids) { ids_ = std::move(ids); }
  size_t largestRow() const { return largestRow_; }
  bool exhausted() const { return nextId_ >= ids_.size(); }

  // The next row; nullopt after the last. SQLite's copy of the row is gone
  // by the time it returns.
  std::optional<json> next();

 private:
  db::Lease connection_;
  std::string rowSql_;
  std::vector<db::Value> rowValues_;
  RowJson toJson_;
  size_t largestRow_;
  std::vector<int64_t> ids_;
  size_t nextId_ = 0;
};

// Answers {"data": [rows], "totalRecords": total} with status 200 and writes
// it as the client takes it, one row at a time. Before reading a row the
// reply reserves room in `budget` for the largest row there could be, keeps
// what the row really takes while it is sent, and gives it all back before
// the next. Nothing can be answered as an error any more: a failure on the
// way ends the connection, so the client sees an unfinished reply. The reply
// goes in chunks, or, to an HTTP/1.0 client, which knows none, as plain bytes
// up to the end of the connection.
void sendListRows(const httplib::Request& req, httplib::Response& res, std::unique_ptr<ListRows> rows, int64_t total,
                  ReplyBudget& budget);

}  // namespace tamiro
