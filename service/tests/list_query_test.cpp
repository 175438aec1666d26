#include <gtest/gtest.h>

#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Seven budget requests in one project, one in another, created in order.
class ListQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    headers = {service.new_user(unique_email("lists")), ""};
    headers.tenant = service.create_tenant(headers.token, "Lists Org");
    project = service.create_project(headers, "Main");
    other_project = service.create_project(headers, "Other");
    const std::vector<std::pair<std::string, double>> rows = {
        {"Alpha laptops", 100}, {"beta Chairs", 250.5}, {"Gamma desks", 75}, {"delta LAPTOP bags", 40},
        {"Epsilon 100% cotton", 500}, {"Zeta under_score", 10}, {"Eta quote's", 999}};
    for (const auto& [title, amount] : rows) {
      auto reply = service.post("/budget-requests", {{"title", title}, {"description", "<p>Described in detail</p>"},
                                                     {"amount", amount}, {"projectId", project}}, headers);
      ids.push_back(reply.body["id"]);
    }
    service.create_request(headers, other_project);
    service.put("/budget-requests/" + ids[1] + "/approve", json::object(), headers);
    service.put("/budget-requests/" + ids[2] + "/reject", json::object(), headers);
  }

  std::vector<std::string> titles(const std::string& query) {
    auto reply = service.get("/budget-requests?" + query, headers);
    EXPECT_EQ(reply.status, 200) << query << ": " << reply.text;
    std::vector<std::string> out;
    for (const auto& row : reply.body["data"]) out.push_back(row["title"]);
    return out;
  }

  TestService service;
  Headers headers;
  std::string project, other_project;
  std::vector<std::string> ids;
};

TEST_F(ListQueries, FiltersSortsAndPagesAsATable) {
  const std::string in_project = "ProjectId=" + project + "&";
  struct Case {
    std::string query;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {in_project + "pageIndex=1&pageSize=3",
       {"Eta quote's", "Zeta under_score", "Epsilon 100% cotton"}},  // newest first
      {in_project + "pageIndex=3&pageSize=3", {"Alpha laptops"}},
      {in_project + "pageIndex=4&pageSize=3", {}},
      {in_project + "_sort=amount&_order=asc&pageSize=3", {"Zeta under_score", "delta LAPTOP bags", "Gamma desks"}},
      {in_project + "_sort=status%2Camount&_order=desc%2Cdesc&pageSize=3",
       {"Gamma desks", "Eta quote's", "Epsilon 100% cotton"}},
      {in_project + "status=approved", {"beta Chairs"}},
      {in_project + "status=approved&status=rejected", {"Gamma desks", "beta Chairs"}},
      {in_project + "status_ne=pending", {"Gamma desks", "beta Chairs"}},
      {in_project + "status_ne=pending&status_ne=approved", {"Gamma desks"}},
      {in_project + "amount_gte=250.5&amount_lte=500", {"Epsilon 100% cotton", "beta Chairs"}},
      {in_project + "title_like=laptop", {"delta LAPTOP bags", "Alpha laptops"}},
      {in_project + "TITLE_LIKE=%25", {"Epsilon 100% cotton"}},  // % is a character, not a wildcard
      {in_project + "title_like=_", {"Zeta under_score"}},
      {in_project + "title_like='", {"Eta quote's"}},
      {in_project + "q=CHAIRS", {"beta Chairs"}},
      {in_project + "q=approved", {"beta Chairs"}},  // q also reads the status
      {"projectid=" + project + "&title=Alpha%20laptops", {"Alpha laptops"}},
      {"id=0", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(titles(c.query), c.titles) << c.query;
}

TEST_F(ListQueries, TotalsCountTheWholeFilteredSet) {
  auto reply = service.get("/budget-requests?ProjectId=" + project + "&pageIndex=2&pageSize=2", headers);
  EXPECT_EQ(reply.body["totalRecords"], 7);
  EXPECT_EQ(reply.body["data"].size(), 2u);
  EXPECT_EQ(service.get("/budget-requests", headers).body["totalRecords"], 8);
  // pageSize is capped at 100.
  for (int i = 0; i < 3; ++i) service.create_request(headers, other_project);
  EXPECT_EQ(service.get("/budget-requests?pageSize=100000", headers).body["data"].size(), 11u);
}

TEST_F(ListQueries, PagesAreStableWhenCreationTimesTie) {
  std::set<std::string> seen;
  for (int page = 1; page <= 4; ++page) {
    auto reply = service.get("/budget-requests?pageSize=2&pageIndex=" + std::to_string(page), headers);
    for (const auto& row : reply.body["data"]) EXPECT_TRUE(seen.insert(row["id"]).second) << row["id"];
  }
  EXPECT_EQ(seen.size(), 8u);
}

TEST_F(ListQueries, MalformedQueriesAnswer400) {
  for (const std::string query : std::vector<std::string>{"_sort=nope", "_sort=title&_order=sideways", "_sort=title&_order=asc%2Cdesc",
                                  "pageIndex=0", "pageIndex=-1", "pageIndex=abc", "pageSize=0", "unknown=1",
                                  "amount_gte=lots", "title_gt=a", "pageIndex=99999999999999999999"}) {
    auto reply = service.get("/budget-requests?" + query, headers);
    EXPECT_EQ(reply.status, 400) << query;
    EXPECT_TRUE(reply.body["message"].is_string()) << query;
  }
}

}  // namespace
}  // namespace tamiro::testing
