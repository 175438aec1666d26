#pragma once

#include <functional>

#include "database.h"
#include "http_support.h"
#include "list_query.h"

namespace tamiro {

struct ListSource {
  std::string select;  // "SELECT ... FROM ... " ending before WHERE
  std::string where;   // base condition, e.g. "p.tenant_id = ?"
  std::vector<db::Value> whereValues;
  std::vector<ListField> fields;
  std::string createdAtSql;
  std::string idSql;
};

// Answers a list read as {data, totalRecords}; 400 for a malformed query.
json runList(db::Connection& connection, const ListSource& source, const httplib::Request& req,
             const std::function<json(db::Statement&)>& row);

}  // namespace tamiro
