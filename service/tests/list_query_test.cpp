/*
 * Checks the query language of the lists, using budget requests as the example: filters, sorting,
 * paging, totals and the answers to malformed input. The fixture creates a fixed set of rows whose
 * titles, amounts and statuses are chosen so that each query has one exact result. Most checks go
 * through titles(), which turns a query into the titles of the rows in the order they came back.
 */
#include <gtest/gtest.h>

#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Seven budget requests in one project, one in another, created in order.
class ListQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    headers_ = {service_.newUser(uniqueEmail("lists")), ""};
    headers_.tenant = service_.createTenant(headers_.token, "Lists Org");
    project_ = service_.createProject(headers_, "Main");
    otherProject_ = service_.createProject(headers_, "Other");
    // The titles mix upper and lower case and contain %, _ and a quote, characters that have a
    // meaning in SQL. The order of insertion matters, because the default sort and the ids_
    // indexes below rely on it.
    const std::vector<std::pair<std::string, double>> rows = {
        {"Alpha laptops", 100},       {"beta Chairs", 250.5},   {"Gamma desks", 75}, {"delta LAPTOP bags", 40},
        {"Epsilon 100% cotton", 500}, {"Zeta under_score", 10}, {"Eta quote's", 999}};
    for (const auto& [title, amount] : rows) {
      auto reply = service_.post("/budget-requests",
                                 {{"title", title},
                                  {"description", "<p>Described in detail</p>"},
                                  {"amount", amount},
                                  {"projectId", project_}},
                                 headers_);
      ids_.push_back(reply.body["id"]);
    }
    service_.createRequest(headers_, otherProject_);
    // Index 1 is "beta Chairs" and index 2 is "Gamma desks"; the other rows stay pending.
    service_.put("/budget-requests/" + ids_[1] + "/approve", json::object(), headers_);
    service_.put("/budget-requests/" + ids_[2] + "/reject", json::object(), headers_);
  }

  std::vector<std::string> titles(const std::string& query) {
    auto reply = service_.get("/budget-requests?" + query, headers_);
    // EXPECT is used because ASSERT cannot return from a function that yields a value.
    EXPECT_EQ(reply.status, 200) << query << ": " << reply.text;
    std::vector<std::string> out;
    for (const auto& row : reply.body["data"]) out.push_back(row["title"]);
    return out;
  }

  TestService service_;
  Headers headers_;
  std::string project_, otherProject_;
  std::vector<std::string> ids_;
};

TEST_F(ListQueries, FiltersSortsAndPagesAsATable) {
  // Keeps the row of the other project out of the results, so the expected lists hold only the
  // titles set up above.
  const std::string inProject = "ProjectId=" + project_ + "&";
  struct Case {
    std::string query;
    std::vector<std::string> titles;
  };
  // Seven rows in pages of three give 3, 3 and 1, so page 3 holds the oldest row and page 4 is
  // empty without being an error. Sorting by status descending puts rejected before pending, and
  // the amounts 999 and 500 then order the pending rows. Repeated equal filters widen the result,
  // while repeated _ne filters narrow it. Both amount bounds are inclusive, and field names ignore
  // case.
  const std::vector<Case> cases = {
      {inProject + "pageIndex=1&pageSize=3",
       {"Eta quote's", "Zeta under_score", "Epsilon 100% cotton"}},  // newest first
      {inProject + "pageIndex=3&pageSize=3", {"Alpha laptops"}},
      {inProject + "pageIndex=4&pageSize=3", {}},
      {inProject + "_sort=amount&_order=asc&pageSize=3", {"Zeta under_score", "delta LAPTOP bags", "Gamma desks"}},
      {inProject + "_sort=status%2Camount&_order=desc%2Cdesc&pageSize=3",
       {"Gamma desks", "Eta quote's", "Epsilon 100% cotton"}},
      {inProject + "status=approved", {"beta Chairs"}},
      {inProject + "status=approved&status=rejected", {"Gamma desks", "beta Chairs"}},
      {inProject + "status_ne=pending", {"Gamma desks", "beta Chairs"}},
      {inProject + "status_ne=pending&status_ne=approved", {"Gamma desks"}},
      {inProject + "amount_gte=250.5&amount_lte=500", {"Epsilon 100% cotton", "beta Chairs"}},
      {inProject + "title_like=laptop", {"delta LAPTOP bags", "Alpha laptops"}},
      {inProject + "TITLE_LIKE=%25", {"Epsilon 100% cotton"}},  // % is a character, not a wildcard
      {inProject + "title_like=_", {"Zeta under_score"}},
      {inProject + "title_like='", {"Eta quote's"}},
      {inProject + "q=CHAIRS", {"beta Chairs"}},
      {inProject + "q=approved", {"beta Chairs"}},  // q also reads the status
      {"projectid=" + project_ + "&title=Alpha%20laptops", {"Alpha laptops"}},
      {"id=0", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(titles(c.query), c.titles) << c.query;
}

TEST_F(ListQueries, TotalsCountTheWholeFilteredSet) {
  // The page holds two rows, but the total must count all seven that match the filter. Without a
  // filter the other project's row makes it eight.
  auto reply = service_.get("/budget-requests?ProjectId=" + project_ + "&pageIndex=2&pageSize=2", headers_);
  EXPECT_EQ(reply.body["totalRecords"], 7);
  EXPECT_EQ(reply.body["data"].size(), 2u);
  EXPECT_EQ(service_.get("/budget-requests", headers_).body["totalRecords"], 8);
  // pageSize is capped at 100.
  for (int i = 0; i < 3; ++i) service_.createRequest(headers_, otherProject_);
  // Eight rows and three more make eleven, all below the cap. A huge pageSize is thus lowered and
  // answered, not refused.
  EXPECT_EQ(service_.get("/budget-requests?pageSize=100000", headers_).body["data"].size(), 11u);
}

TEST_F(ListQueries, PagesAreStableWhenCreationTimesTie) {
  // Rows created in quick succession can share a creation time, so the order needs a second key.
  // Without one, a row could appear on two pages and another on none. Four pages of two cover the
  // eight rows: a failed insert reveals a repeat, and the final size reveals a gap.
  std::set<std::string> seen;
  for (int page = 1; page <= 4; ++page) {
    auto reply = service_.get("/budget-requests?pageSize=2&pageIndex=" + std::to_string(page), headers_);
    for (const auto& row : reply.body["data"]) EXPECT_TRUE(seen.insert(row["id"]).second) << row["id"];
  }
  EXPECT_EQ(seen.size(), 8u);
}

TEST_F(ListQueries, MalformedQueriesAnswer400) {
  // Each query has a single defect, such as an unknown column, more directions than columns, a
  // page below 1 or an operator that titles do not support. The last number has twenty digits and
  // exceeds even an unsigned 64-bit integer, so it must be refused instead of wrapping around to
  // some valid page.
  for (const std::string& query :
       std::vector<std::string>{"_sort=nope", "_sort=title&_order=sideways", "_sort=title&_order=asc%2Cdesc",
                                "pageIndex=0", "pageIndex=-1", "pageIndex=abc", "pageSize=0", "unknown=1",
                                "amount_gte=lots", "title_gt=a", "pageIndex=99999999999999999999"}) {
    auto reply = service_.get("/budget-requests?" + query, headers_);
    EXPECT_EQ(reply.status, 400) << query;
    EXPECT_TRUE(reply.body["message"].is_string()) << query;
  }
}

TEST_F(ListQueries, RepeatedFilterValuesAreCappedWithAReason) {
  // Distinct values: the HTTP layer keeps one of each repeated name=value pair.
  const auto repeated = [](const std::string& name, int count, int from = 0) {
    std::string query;
    // For example, the name amount_ne with count 2 and start 1000 gives
    // amount_ne=1000&amount_ne=1001.
    for (int i = from; i < from + count; ++i) query += (query.empty() ? "" : "&") + name + "=" + std::to_string(i);
    return query;
  };
  // The 99 exclusions and the title make exactly 100 values, the most allowed. The exclusions
  // start at 1000, above the largest amount of 999, so they remove nothing.
  EXPECT_EQ(titles(repeated("amount_ne", 99, 1000) + "&title=Gamma%20desks"), std::vector<std::string>{"Gamma desks"});
  // The last query has 60 values of one name and 41 of another, 101 together: the cap applies to
  // the query as a whole and not to each name.
  for (const std::string& query :
       {repeated("id", 1139), repeated("title", 101), repeated("q", 60) + "&" + repeated("amount_ne", 41, 1000)}) {
    auto reply = service_.get("/budget-requests?" + query, headers_);
    EXPECT_EQ(reply.status, 400) << query.substr(0, 40);
    EXPECT_NE(reply.text.find("At most 100"), std::string::npos) << reply.text.substr(0, 300);
  }
}

}  // namespace
}  // namespace tamiro::testing
