#pragma once

#include <functional>

#include "database.h"
#include "http_support.h"
#include "list_query.h"
#include "list_reply.h"

namespace tamiro {

// The most bytes the columns of one row hold in lists of short texts.
constexpr size_t kSmallRowBytes = size_t{64} * 1024;

struct ListSource {
  std::string select;  // "SELECT ... FROM ... " ending before WHERE
  std::string where;   // base condition, e.g. "p.tenant_id = ?"
  std::vector<db::Value> whereValues;
  std::vector<ListField> fields;
  std::string createdAtSql;
  std::string idSql;
  size_t largestRow = kSmallRowBytes;  // the most bytes the columns of one row can hold
};

// Answers a list read as {data, totalRecords}. The query is checked (400 for
// a malformed one) and the records counted before anything is sent; the rows
// then stream out one at a time under the process's list reply budget. The
// connection goes with the reply until it ends.
void sendList(httplib::Response& res, db::Lease connection, const ListSource& source, const httplib::Request& req,
              RowJson row);

}  // namespace tamiro
