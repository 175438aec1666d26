#include "record_list.h"

namespace tamiro {
namespace {

int64_t countRows(db::Connection& connection, const std::string& fromAndWhere, const std::vector<db::Value>& values) {
  auto count = connection.prepare("SELECT COUNT(*)" + fromAndWhere);
  count.bindAll(values);
  count.step();
  return count.int64(0);
}

std::vector<int64_t> pageIds(db::Connection& connection, const std::string& idSql, const std::string& fromAndWhere,
                             std::vector<db::Value> values, const ListPlan& plan) {
  auto order = connection.prepare("SELECT " + idSql + fromAndWhere + " ORDER BY " + plan.orderBy + " LIMIT ? OFFSET ?");
  values.emplace_back(plan.limit);
  values.emplace_back(plan.offset);
  order.bindAll(values);
  std::vector<int64_t> ids;
  ids.reserve(static_cast<size_t>(plan.limit));
  while (order.step()) ids.push_back(order.int64(0));
  return ids;
}

}  // namespace

void sendList(httplib::Response& res, db::Lease connection, const ListSource& source, const httplib::Request& req,
              RowJson row) {
  QueryParams params(req.params.begin(), req.params.end());
  auto planned = planListQuery(params, source.fields, source.createdAtSql, source.idSql);
  if (auto* error = std::get_if<ListQueryError>(&planned)) throw badRequest(error->message);
  const auto& plan = std::get<ListPlan>(planned);

  std::vector<db::Value> values = source.whereValues;
  values.insert(values.end(), plan.values.begin(), plan.values.end());
  // The select's FROM clause is reused for the count and the order.
  const std::string fromAndWhere =
      source.select.substr(source.select.find(" FROM ")) + " WHERE " + source.where + plan.conditions;

  // The sort handles ids, and each row is read by its id only when its turn
  // comes, so a large row is held just while it goes out.
  auto rows = std::make_unique<ListRows>(std::move(connection),
                                         source.select + " WHERE (" + source.where + ") AND " + source.idSql + " = ?",
                                         source.whereValues, std::move(row), source.largestRow);
  const int64_t total = countRows(rows->connection(), fromAndWhere, values);
  rows->setIds(pageIds(rows->connection(), source.idSql, fromAndWhere, std::move(values), plan));
  sendListRows(req, res, std::move(rows), total, listReplyBudget());
}

}  // namespace tamiro
