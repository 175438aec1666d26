#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "database.h"

namespace tamiro {

enum class FieldKind { Text, Id, Number, Boolean, Tags };

struct ListField {
  std::string name;  // as the records spell it, e.g. "projectId"
  std::string sql;   // column or expression it reads
  FieldKind kind = FieldKind::Text;
  bool searchedByQ = false;
};

struct ListPlan {
  std::string conditions;  // empty or " AND (...)" fragments with ? placeholders
  std::vector<db::Value> values;
  std::string orderBy;  // without the keywords
  int64_t limit = 10;
  int64_t offset = 0;
};

struct ListQueryError {
  std::string message;
};

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// Reads pageIndex, pageSize, _sort, _order, q and one filter per other name
// (field, field_ne, field_gte, field_lte, field_like). Field names match
// without regard to letter case; a repeated filter matches any of its values
// (for _ne: none of them). Values are always bound, never spliced into SQL.
std::variant<ListPlan, ListQueryError> planListQuery(const QueryParams& params, const std::vector<ListField>& fields,
                                                     const std::string& createdAtSql, const std::string& idSql);

}  // namespace tamiro
