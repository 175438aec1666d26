#include "record_list.h"

namespace tamiro {

json runList(db::Connection& connection, const ListSource& source, const httplib::Request& req,
             const std::function<json(db::Statement&)>& row) {
  QueryParams params(req.params.begin(), req.params.end());
  auto planned = planListQuery(params, source.fields, source.createdAtSql, source.idSql);
  if (auto* error = std::get_if<ListQueryError>(&planned)) throw badRequest(error->message);
  const auto& plan = std::get<ListPlan>(planned);

  std::vector<db::Value> values = source.whereValues;
  values.insert(values.end(), plan.values.begin(), plan.values.end());
  const std::string where = " WHERE " + source.where + plan.conditions;

  // The select's FROM clause is reused for the count.
  const std::string from = source.select.substr(source.select.find(" FROM "));
  auto count = connection.prepare("SELECT COUNT(*)" + from + where);
  count.bindAll(values);
  count.step();
  const int64_t total = count.int64(0);

  auto stmt = connection.prepare(source.select + where + " ORDER BY " + plan.orderBy + " LIMIT ? OFFSET ?");
  values.emplace_back(plan.limit);
  values.emplace_back(plan.offset);
  stmt.bindAll(values);
  json data = json::array();
  while (stmt.step()) data.push_back(row(stmt));
  return {{"data", data}, {"totalRecords", total}};
}

}  // namespace tamiro
