/*
 * Translates list query parameters into the pieces of a SQL query: extra conditions, their bound
 * values, an ordering and a page window. Parameters are first collected and grouped, then their
 * number is checked, and only then is SQL built. Request text reaches the database only as bound
 * values; column expressions come from the caller's field table. Placeholders are positional, so
 * each clause and its values must be appended in the same order. The first invalid parameter ends
 * planning with an error.
 */
#include "list_query.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "validation.h"

namespace tamiro {
namespace {

enum class Op { Eq, Ne, Gte, Lte, Like };

constexpr int64_t kMaxPageSize = 100;
// Keeps the offset far from overflow: the last page at the largest size starts just below
// 100,000,000,000, well inside 64 bits.
constexpr int64_t kMaxPageIndex = 1'000'000'000;
// Every filter value and search adds a term to one SQL expression, whose tree
// SQLite keeps below a fixed depth: more values than this are refused.
constexpr size_t kMaxFilterValues = 100;

std::optional<int64_t> parseInt64(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12x", " 12", "+12" and the empty text are refused, as are
  // values beyond 64 bits.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseNumber(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan", which make no sense as bounds, hence the finite
  // check.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Keeps empty parts, so positions in two lists still line up: "a,,b" gives three parts and the
// empty text gives one.
std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    parts.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

const ListField* findField(const std::vector<ListField>& fields, const std::string& name) {
  const std::string wanted = validation::lowerAscii(name);
  for (const auto& field : fields) {
    // The returned pointer refers into the caller's vector, which must stay unchanged while the
    // pointer is in use.
    if (validation::lowerAscii(field.name) == wanted) return &field;
  }
  return nullptr;
}

std::string textOf(const ListField& field) {
  // Numeric columns are cast so that they can be searched by substring like text.
  return field.kind == FieldKind::Number || field.kind == FieldKind::Id ? "CAST(" + field.sql + " AS TEXT)" : field.sql;
}

// One comparison of `field` against `value`; nullopt with `error` set on a value of the wrong kind.
std::optional<std::string> comparison(const ListField& field, Op op, const std::string& value,
                                      std::vector<db::Value>& values, std::string& error) {
  const auto bad = [&](const std::string& why) -> std::optional<std::string> {
    error = why;
    return std::nullopt;
  };
  if (op == Op::Like) {
    // A substring match skips the kind checks below: "12" may be sought inside a number. As instr
    // compares literally, "%" and "_" are not wildcards.
    values.emplace_back(value);
    if (field.kind == FieldKind::Tags) {
      return "EXISTS (SELECT 1 FROM json_each(" + field.sql + ") WHERE instr(lower(value), lower(?)) > 0)";
    }
    return "instr(lower(" + textOf(field) + "), lower(?)) > 0";
  }
  db::Value bound = value;
  switch (field.kind) {
    case FieldKind::Number: {
      auto number = parseNumber(value);
      if (!number) return bad("Filter " + field.name + " needs a number");
      bound = *number;
      break;
    }
    case FieldKind::Id:
      // Text that is not a whole number stays bound as text for equality and inequality, but is
      // refused for an ordered comparison.
      if (auto id = parseInt64(value))
        bound = *id;
      else if (op != Op::Eq && op != Op::Ne)
        return bad("Filter " + field.name + " needs a whole number");
      break;
    case FieldKind::Boolean:
      if (op == Op::Gte || op == Op::Lte) return bad("Filter " + field.name + " cannot compare by order");
      // Only these exact lowercase words are accepted; they are bound as 1 and 0.
      if (value == "true")
        bound = int64_t{1};
      else if (value == "false")
        bound = int64_t{0};
      else
        return bad("Filter " + field.name + " needs true or false");
      break;
    case FieldKind::Tags:
      if (op == Op::Gte || op == Op::Lte) return bad("Filter " + field.name + " cannot compare by order");
      // Tags are a JSON array, so the test is membership rather than a column comparison; it binds
      // its value and returns before the shared code below.
      values.push_back(bound);
      return std::string(op == Op::Ne ? "NOT " : "") + "EXISTS (SELECT 1 FROM json_each(" + field.sql +
             ") WHERE value = ?)";
    case FieldKind::Text:
      break;
  }
  values.push_back(bound);
  switch (op) {
    case Op::Eq:
      return field.sql + " = ?";
    case Op::Ne:
      return field.sql + " <> ?";
    case Op::Gte:
      return field.sql + " >= ?";
    case Op::Lte:
      return field.sql + " <= ?";
    case Op::Like:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::variant<ListPlan, ListQueryError> planListQuery(const QueryParams& params, const std::vector<ListField>& fields,
                                                     const std::string& createdAtSql, const std::string& idSql) {
  ListPlan plan;
  int64_t pageIndex = 1;
  int64_t pageSize = 10;
  std::optional<std::string> sort, order;
  std::vector<std::string> searches;
  // Filters grouped by field and operator, values in the order given.
  std::map<std::pair<const ListField*, Op>, std::vector<std::string>> filters;
  // The map sorts by field address, so this list keeps the order in which the filters first
  // appeared, and the SQL follows it.
  std::vector<std::pair<const ListField*, Op>> filterOrder;

  for (const auto& [name, value] : params) {
    if (name == "pageIndex") {
      auto number = parseInt64(value);
      if (!number || *number < 1 || *number > kMaxPageIndex) {
        return ListQueryError{"pageIndex must be a whole number from 1"};
      }
      pageIndex = *number;
    } else if (name == "pageSize") {
      auto number = parseInt64(value);
      if (!number || *number < 1) return ListQueryError{"pageSize must be a whole number from 1"};
      // An oversized page is cut down rather than refused: 500 becomes 100.
      pageSize = std::min(*number, kMaxPageSize);
    } else if (name == "_sort") {
      sort = value;
    } else if (name == "_order") {
      order = value;
    } else if (name == "q") {
      if (!value.empty()) searches.push_back(value);
    } else {
      Op op = Op::Eq;
      std::string base = name;
      static const std::pair<const char*, Op> kSuffixes[] = {
          {"_ne", Op::Ne}, {"_gte", Op::Gte}, {"_lte", Op::Lte}, {"_like", Op::Like}};
      for (const auto& [suffix, suffixOp] : kSuffixes) {
        const std::string s = suffix;
        // The name must be longer than the suffix, so a bare "_ne" is not taken as an operator.
        // "Price_GTE" becomes the base "Price" with Gte.
        if (name.size() > s.size() && validation::lowerAscii(name.substr(name.size() - s.size())) == s) {
          base = name.substr(0, name.size() - s.size());
          op = suffixOp;
          break;
        }
      }
      const ListField* field = findField(fields, base);
      if (!field) return ListQueryError{"Unknown filter: " + name};
      auto key = std::make_pair(field, op);
      if (!filters.count(key)) filterOrder.push_back(key);
      filters[key].push_back(value);
    }
  }

  // Counted before any SQL is built, with repeated values of one filter counted separately.
  size_t valueCount = searches.size();
  for (const auto& [key, values] : filters) valueCount += values.size();
  if (valueCount > kMaxFilterValues) {
    return ListQueryError{"At most " + std::to_string(kMaxFilterValues) + " filter and search values may be given"};
  }

  for (const auto& key : filterOrder) {
    const auto& [field, op] = key;
    std::string clause;
    for (const auto& value : filters[key]) {
      std::string error;
      auto part = comparison(*field, op, value, plan.values, error);
      if (!part) return ListQueryError{error};
      // Repeated values widen a match but narrow an exclusion: two equality values give "x = ? OR
      // x = ?", while two _ne values need AND, since with OR almost any row would differ from one
      // of them.
      if (!clause.empty()) clause += op == Op::Ne ? " AND " : " OR ";
      clause += *part;
    }
    // The leading AND means the conditions must follow an existing one; the parentheses keep an OR
    // inside from spreading over it.
    plan.conditions += " AND (" + clause + ")";
  }

  for (const auto& search : searches) {
    std::string clause;
    for (const auto& field : fields) {
      if (!field.searchedByQ) continue;
      if (!clause.empty()) clause += " OR ";
      clause += "instr(lower(" + textOf(field) + "), lower(?)) > 0";
      // The same text is bound once per searched field, to match the placeholder just added.
      // Separate searches must all match, though each may do so in a different field.
      plan.values.emplace_back(search);
    }
    if (!clause.empty()) plan.conditions += " AND (" + clause + ")";
  }

  if (sort && !sort->empty()) {
    const auto names = splitCommas(*sort);
    const auto directions = order ? splitCommas(*order) : std::vector<std::string>{};
    // Directions pair with names by position, and missing ones mean ascending: sorting by
    // "name,age" with order "desc" gives name descending, then age ascending.
    if (directions.size() > names.size()) return ListQueryError{"_order has more entries than _sort"};
    for (size_t i = 0; i < names.size(); ++i) {
      const ListField* field = findField(fields, names[i]);
      if (!field) return ListQueryError{"Unknown sort field: " + names[i]};
      std::string direction = i < directions.size() ? validation::lowerAscii(directions[i]) : "asc";
      if (direction != "asc" && direction != "desc") return ListQueryError{"_order entries must be asc or desc"};
      plan.orderBy += field->sql + (direction == "asc" ? " ASC, " : " DESC, ");
    }
    // The id breaks ties, so rows with equal sort values keep a fixed order and do not shift
    // between pages.
    plan.orderBy += idSql + " DESC";
  } else {
    plan.orderBy = createdAtSql + " DESC, " + idSql + " DESC";
  }

  plan.limit = pageSize;
  // Pages count from 1: page 3 with size 20 skips 40 rows.
  plan.offset = (pageIndex - 1) * pageSize;
  return plan;
}

}  // namespace tamiro
