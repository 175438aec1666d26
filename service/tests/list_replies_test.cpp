/*
 * Checks that lists are sent row by row, with memory held down by a byte budget shared across the
 * process. The first tests drive that budget directly with small numbers: who waits, who goes
 * first, and how room is given back. The later ones read real lists over HTTP and compare them
 * byte for byte with the single reads of the same rows. They also watch memory, connection reuse,
 * failures before the first row, and clients that leave early. The service runs inside the test
 * process, so its budget and memory can be observed from here.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "database.h"
#include "reply_budget.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

using namespace std::chrono_literals;

constexpr size_t kMiB = size_t{1024} * 1024;

// Polls until the condition holds or the time is up. The condition is checked at least once, even
// with a zero limit, and a steady clock keeps changes of the system time from shortening or
// stretching the wait.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within = 5000ms) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// ---- the budget itself ----

TEST(ListRepliesBudget, ReservationsBeyondTheBudgetWaitForRoom) {
  // With 60 of 100 taken, a further 50 would make 110, so the second reservation has to wait.
  ReplyBudget budget(100);
  auto first = budget.reserve(60);
  std::atomic<bool> granted{false};
  // The explicit launch policy matters: a deferred task would not start before get(), and
  // waiting() would stay at 0.
  auto second = std::async(std::launch::async, [&] {
    auto ticket = budget.reserve(50);
    granted = true;
    return ticket;
  });
  // Seeing the waiter in the queue proves that the thread has reached reserve(). The pause after
  // it gives a wrongly granted reservation time to show itself.
  ASSERT_TRUE(eventually([&] { return budget.waiting() == 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(granted);
  EXPECT_EQ(budget.inUse(), 60U);

  first.release();
  // The ticket is handed out of the thread through the future, so its 50 bytes are still held when
  // the numbers are checked.
  const auto ticket = second.get();
  EXPECT_TRUE(granted);
  EXPECT_EQ(ticket.bytes(), 50U);
  EXPECT_EQ(budget.inUse(), 50U);
}

TEST(ListRepliesBudget, AReservationLargerThanTheBudgetProceedsAlone) {
  ReplyBudget budget(100);
  auto small = budget.reserve(10);
  std::atomic<bool> hugeGranted{false};
  std::atomic<bool> laterGranted{false};
  std::promise<void> finishHuge;
  auto huge = std::async(std::launch::async, [&] {
    // More than the budget can ever hold. Such a request is counted as the full 100, so it can go
    // ahead once everything else has been released.
    auto ticket = budget.reserve(500);
    hugeGranted = true;
    // Keeps the ticket alive until the test has looked at the state in between.
    finishHuge.get_future().wait();
    return ticket.bytes();
  });
  // Waiting here before starting the next thread fixes the order of the queue, as does the check
  // for two waiters further on.
  ASSERT_TRUE(eventually([&] { return budget.waiting() == 1; }));
  auto later = std::async(std::launch::async, [&] {
    auto ticket = budget.reserve(1);
    laterGranted = true;
  });
  ASSERT_TRUE(eventually([&] { return budget.waiting() == 2; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(hugeGranted) << "the oversized reservation must wait until nothing else is held";

  small.release();
  ASSERT_TRUE(eventually([&] { return hugeGranted.load(); }));
  // The whole budget is taken, so even the single byte asked for by the later thread finds no
  // room.
  EXPECT_EQ(budget.inUse(), 100U);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(laterGranted) << "nothing else may proceed beside the oversized reservation";

  // Lets the thread return, which destroys its ticket and frees the budget for the waiting byte.
  // Both futures are collected before the final check, so no ticket is still alive then.
  finishHuge.set_value();
  EXPECT_EQ(huge.get(), 100U);
  later.get();
  EXPECT_TRUE(laterGranted);
  EXPECT_EQ(budget.inUse(), 0U);
}

TEST(ListRepliesBudget, ReservationsAreServedInTheOrderAsked) {
  ReplyBudget budget(100);
  // Leaves 10 bytes free: too few for the 50 asked next, but enough for the 5 after that. Keeping
  // the order prevents a stream of small requests from holding up a large one for ever.
  auto first = budget.reserve(90);
  std::promise<void> finishLarge;
  auto large = std::async(std::launch::async, [&] {
    auto ticket = budget.reserve(50);
    finishLarge.get_future().wait();
  });
  ASSERT_TRUE(eventually([&] { return budget.waiting() == 1; }));
  // Would fit at once, but asked after the large one.
  std::atomic<bool> smallGranted{false};
  auto small = std::async(std::launch::async, [&] {
    auto ticket = budget.reserve(5);
    smallGranted = true;
    // The large reservation still holds its room, so it was granted first.
    return budget.inUse();
  });
  ASSERT_TRUE(eventually([&] { return budget.waiting() == 2; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(smallGranted);

  first.release();
  // The 55 is the large 50 plus the small 5. The large thread may only be released after this
  // value is collected, or it could give its room back before the small one looks.
  EXPECT_EQ(small.get(), 55U);
  finishLarge.set_value();
  large.get();
  EXPECT_EQ(budget.inUse(), 0U);
}

TEST(ListRepliesBudget, ShrinkingGivesRoomBack) {
  ReplyBudget budget(100);
  auto held = budget.reserve(80);
  // The ticket is a temporary, so its 50 bytes are returned as soon as their number has been read.
  auto waiting = std::async(std::launch::async, [&] { return budget.reserve(50).bytes(); });
  ASSERT_TRUE(eventually([&] { return budget.waiting() == 1; }));
  // With 80 held, another 50 would make 130. Asking for 120 must leave the ticket at 80, while
  // shrinking to 40 brings the sum down to 90 and wakes the waiter without a release.
  held.shrinkTo(120);  // never grows
  EXPECT_EQ(held.bytes(), 80U);
  held.shrinkTo(40);
  EXPECT_EQ(waiting.get(), 50U);
  EXPECT_EQ(held.bytes(), 40U);
  held.release();
  EXPECT_EQ(budget.inUse(), 0U);
}

// ---- list replies over the wire ----

struct Streamed {
  int status = 0;
  httplib::Headers headers;
  size_t bytes = 0;
  uint64_t hash = 0;
};

// FNV-1a, so that a long reply can be checked without keeping it.
uint64_t addToHash(uint64_t hash, const char* data, size_t length) {
  // The result depends only on the order of the bytes, not on how they are split into pieces, so a
  // reply hashed as it arrives equals the hash of the whole text. The cast stops a negative char
  // from flipping the upper bits through sign extension, and the multiplication wraps at 64 bits
  // as FNV expects.
  for (size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 1099511628211ULL;
  }
  return hash;
}
// The standard start value of 64-bit FNV-1a. Hashes can be compared only if both began from it.
constexpr uint64_t kHashStart = 14695981039346656037ULL;

// Reads one line of the form "VmHWM:   1234 kB". The colon in the match keeps a longer field name
// from matching, and stoul skips the leading blanks and stops before the unit. A field that is
// absent gives 0.
size_t statusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoul(line.substr(field.size() + 1));
  }
  return 0;
}

// How far the process's resident memory rises above where it stands while
// `work` runs; the service runs in this process.
size_t peakGrowthBytes(const std::function<void()>& work) {
  ::malloc_trim(0);
  // The stream is a temporary, so it is closed and its content written before the next line reads
  // the mark. Trimming the heap first returns freed pages, which would otherwise raise the
  // baseline and hide growth that reuses them.
  std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to VmRSS
  const size_t before = statusKiB("VmHWM");
  work();
  const size_t peak = statusKiB("VmHWM");
  // The comparison guards the unsigned subtraction against wrapping. The kernel reports KiB, hence
  // the factor.
  return (peak > before ? peak - before : 0) * 1024;
}

class ListReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    headers_ = {service_.newUser(uniqueEmail("lists")), ""};
    headers_.tenant = service_.createTenant(headers_.token, "Large Lists Org");
    project_ = service_.createProject(headers_);
  }

  // The sign-in headers for tests that use an HTTP client directly and not through the test
  // service.
  httplib::Headers sent() const {
    return {{"Authorization", "Bearer " + headers_.token}, {"X-TENANT-ID", headers_.tenant}};
  }

  // Reads the reply as it comes, keeping only its length and hash.
  Streamed stream(const std::string& path) const {
    // Each call opens its own client, so several threads can stream at the same time without
    // sharing a connection.
    httplib::Client client("127.0.0.1", service_.port());
    client.set_read_timeout(30, 0);
    Streamed out;
    out.hash = kHashStart;
    // Called for each piece as it arrives; returning true asks for more. Nothing is stored, so the
    // reader adds little to the memory being measured.
    auto result = client.Get(path, sent(), [&](const char* data, size_t length) {
      out.bytes += length;
      out.hash = addToHash(out.hash, data, length);
      return true;
    });
    if (!result) throw std::runtime_error("no answer to " + path);
    out.status = result->status;
    out.headers = result->headers;
    return out;
  }

  // Adds `count` budget requests whose descriptions carry a picture of
  // `pictureBytes`, written straight to the database since sending that much
  // through the service one by one is slow. Returns their ids, oldest first.
  std::vector<std::string> seedPictures(int count, size_t pictureBytes) {
    // One request is made through the service, and the others copy its tenant, project, creator
    // and creation time. Its id is part of the result, so the caller gets count + 1 ids.
    const std::string model = service_.createRequest(headers_, project_);
    db::Connection database(service_.dataDir() + "/tamiro.sqlite3");
    std::vector<std::string> ids{model};
    ids.reserve(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
      // The fill letter runs from A to Z and starts again at row 26, so rows exchanged or mixed up
      // change the hash. The quotes in the text need escaping in JSON.
      const std::string description = "<p>Picture " + std::to_string(i) +
                                      " \"quoted\"</p><img src=\"data:image/png;base64," +
                                      std::string(pictureBytes, static_cast<char>('A' + i % 26)) + "\">";
      // The values are bound in the order of the question marks: title, description, the number
      // added to the model's amount, and the model's id. The id is converted so that it is
      // compared as a number.
      database
          .prepare(
              "INSERT INTO budget_requests (tenant_id, project_id, title, description, amount, status, creator_id, "
              "creator_name, created_at) SELECT tenant_id, project_id, ?, ?, amount + ?, status, creator_id, "
              "creator_name, created_at FROM budget_requests WHERE id = ?")
          .bindAll({"Pictured " + std::to_string(i), description, static_cast<double>(i), std::stoll(model)})
          .run();
      ids.push_back(std::to_string(database.lastInsertId()));
    }
    return ids;
  }

  // What a list of these requests, newest first, answered before its rows
  // were streamed: each row as its own read answers it.
  json expectedList(const std::vector<std::string>& idsOldestFirst, int64_t total) {
    // Walks the ids backwards because lists show the newest first. The total is passed in, since a
    // page may hold fewer rows than the filter matches.
    json data = json::array();
    for (auto it = idsOldestFirst.rbegin(); it != idsOldestFirst.rend(); ++it) {
      auto reply = service_.get("/budget-requests/" + *it, headers_);
      if (reply.status != 200) throw std::runtime_error("cannot read request " + *it);
      data.push_back(reply.body);
    }
    return {{"data", data}, {"totalRecords", total}};
  }

  TestService service_;
  Headers headers_;
  std::string project_;
};

TEST_F(ListReplies, LargeDescriptionsArriveAsTheSameJsonInOrder) {
  // Mixes what JSON has to escape (quotes, a backslash, control characters) with letters of two
  // and four bytes, which must survive even if a piece of the reply ends in the middle of one.
  const std::string awkward = "<p>Quotes \" and \\ backslashes, a\nnew line, a\ttab, \x01, é, 😀 and </script></p>";
  std::vector<std::string> ids;
  ids.reserve(3);
  for (int i = 0; i < 3; ++i) {
    // Each picture is one byte longer than the one before, so what follows it falls at a different
    // offset in each row.
    const std::string description =
        awkward + "<img src=\"data:image/png;base64," + std::string(kMiB + static_cast<size_t>(i), 'Q') + "\">";
    auto created = service_.post(
        "/budget-requests",
        {{"title", "Large " + std::to_string(i)}, {"description", description}, {"amount", 3}, {"projectId", project_}},
        headers_);
    ASSERT_EQ(created.status, 201) << created.text.substr(0, 200);
    ids.push_back(created.body["id"]);
  }

  auto whole = service_.get("/budget-requests?pageSize=10", headers_);
  ASSERT_EQ(whole.status, 200);
  // A streamed reply cannot announce its length, so the missing header shows that the list was not
  // built whole first.
  EXPECT_EQ(whole.headers.find("Content-Length"), whole.headers.end());
  EXPECT_EQ(whole.text, expectedList(ids, 3).dump());

  // Three rows in pages of two leave only the oldest for page 2, while the total stays 3.
  auto page = service_.get("/budget-requests?pageSize=2&pageIndex=2", headers_);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.text, expectedList({ids[0]}, 3).dump());

  // Even without rows, the opening and the closing part must join into valid JSON.
  auto empty = service_.get("/budget-requests?pageSize=2&pageIndex=9", headers_);
  ASSERT_EQ(empty.status, 200);
  EXPECT_EQ(empty.text, R"({"data":[],"totalRecords":3})");
}

TEST_F(ListReplies, EveryListKeepsItsShape) {
  const std::string invitee = uniqueEmail("invitee");
  ASSERT_EQ(service_.post("/invites", {{"emails", {invitee}}}, headers_).status, 201);
  const std::string second = service_.createProject(headers_, "Second");

  // The second project is newer and therefore comes first. Comparing raw text and not parsed
  // values also catches changes in the order of fields.
  auto projects = service_.get("/projects", headers_);
  ASSERT_EQ(projects.status, 200);
  EXPECT_EQ(projects.text, json({{"data",
                                  {service_.get("/projects/" + second, headers_).body,
                                   service_.get("/projects/" + project_, headers_).body}},
                                 {"totalRecords", 2}})
                               .dump());

  auto members = service_.get("/members", headers_);
  ASSERT_EQ(members.status, 200);
  // The owner is the only member, since the invitation above has not been accepted.
  const std::string memberId = members.body["data"][0]["id"];
  EXPECT_EQ(members.text,
            json({{"data", {service_.get("/members/" + memberId, headers_).body}}, {"totalRecords", 1}}).dump());

  auto tenants = service_.get("/tenants", {headers_.token, ""});
  ASSERT_EQ(tenants.status, 200);
  EXPECT_EQ(tenants.text,
            json({{"data", {service_.get("/tenants/" + headers_.tenant, headers_).body}}, {"totalRecords", 1}}).dump());

  auto invites = service_.get("/invites", headers_);
  ASSERT_EQ(invites.status, 200);
  ASSERT_EQ(invites.body["data"].size(), 1U);
  EXPECT_EQ(invites.body["data"][0]["receiver"], invitee);
  EXPECT_EQ(invites.body["totalRecords"], 1);
}

TEST_F(ListReplies, AStreamedListLeavesTheConnectionReady) {
  service_.createRequest(headers_, project_);
  httplib::Client client("127.0.0.1", service_.port());
  // The same connection serves all three requests. A list that did not end with its closing chunk,
  // or sent anything after it, would break the request that follows.
  client.set_keep_alive(true);
  for (int i = 0; i < 2; ++i) {
    auto result = client.Get("/budget-requests", sent());
    ASSERT_TRUE(result) << i;
    EXPECT_EQ(result->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_EQ(json::parse(result->body)["totalRecords"], 1);
  }
  // An ordinary reply after the lists shows that the connection is not tied to streaming.
  auto single = client.Get("/projects/" + project_, sent());
  ASSERT_TRUE(single);
  EXPECT_EQ(json::parse(single->body)["id"], project_);
}

TEST_F(ListReplies, FailuresAreAnsweredWholeBeforeAnyRow) {
  const std::string outsider = service_.newUser(uniqueEmail("outsider"));
  struct Case {
    std::string path;
    Headers headers;
    int status;
  };
  // Covers refusals of the query, the missing organization, the wrong member and the missing
  // token. All of them have to be decided before the first row, because a status line that has
  // been sent cannot be taken back.
  const std::vector<Case> cases = {
      {"/budget-requests?pageSize=0", headers_, 400},
      {"/budget-requests?_sort=nothing", headers_, 400},
      {"/budget-requests?amount_gte=lots", headers_, 400},
      {"/budget-requests", {headers_.token, ""}, 400},
      {"/budget-requests", {outsider, headers_.tenant}, 403},
      {"/budget-requests", {"", headers_.tenant}, 401},
      {"/members?pageIndex=x", headers_, 400},
      {"/invites?pageSize=-1", headers_, 400},
      {"/tenants?pageSize=x", {headers_.token, ""}, 400},
  };
  for (const auto& c : cases) {
    auto reply = service_.get(c.path, c.headers);
    EXPECT_EQ(reply.status, c.status) << c.path;
    // The counterpart of the streamed lists: a failure announces its length, so it was complete
    // before it was sent.
    EXPECT_NE(reply.headers.find("Content-Length"), reply.headers.end()) << c.path;
    EXPECT_TRUE(reply.body.is_object() && reply.body.contains("message")) << c.path << ": " << reply.text;
  }
}

TEST_F(ListReplies, MemoryStaysNearOneRowPerReaderHoweverManyRows) {
  constexpr int kRows = 24;
  constexpr size_t kPicture = kMiB;
  auto ids = seedPictures(kRows, kPicture);
  // The extra row is the model request that seedPictures() creates first.
  const std::string path = "/budget-requests?pageSize=" + std::to_string(kRows + 1);

  Streamed one;
  // Memory is measured before the expected list is built further down, since that list is held
  // whole in this same process.
  const size_t oneReader = peakGrowthBytes([&] { one = stream(path); });
  std::vector<Streamed> three(3);
  const size_t threeReaders = peakGrowthBytes([&] {
    std::vector<std::thread> readers;
    readers.reserve(three.size());
    // Each thread writes only to its own element of the vector, so no lock is needed, and the
    // results are read after the joins.
    for (auto& reply : three) readers.emplace_back([&] { reply = stream(path); });
    for (auto& reader : readers) reader.join();
  });

  // Serialised whole, the list took several times its own size, and again
  // for every reader.
  const size_t listBytes = kRows * kPicture;
  EXPECT_LT(oneReader, listBytes / 3) << "one reader raised memory by " << oneReader / kMiB << " MiB";
  EXPECT_LT(threeReaders, listBytes) << "three readers raised memory by " << threeReaders / kMiB << " MiB";

  const std::string expected = expectedList(ids, kRows + 1).dump();
  const uint64_t expectedHash = addToHash(kHashStart, expected.data(), expected.size());
  for (const auto& reply : three) {
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.bytes, expected.size());
    EXPECT_EQ(reply.hash, expectedHash);
  }
  EXPECT_EQ(one.bytes, expected.size());
  EXPECT_EQ(one.hash, expectedHash);
  // All the room taken for rows must have been given back once the replies are complete.
  EXPECT_EQ(listReplyBudget().inUse(), 0U);
}

TEST_F(ListReplies, RowsWaitForRoomInTheProcessBudget) {
  const std::string id = service_.createRequest(headers_, project_);
  // Takes the whole budget, so the list cannot get room for its first row and has to queue like
  // any other reservation.
  auto everything = listReplyBudget().reserve(listReplyBudget().capacity());
  auto reply = std::async(std::launch::async, [&] { return service_.get("/budget-requests", headers_); });
  ASSERT_TRUE(eventually([] { return listReplyBudget().waiting() == 1; }));
  // A wait that times out shows that the reply is held back and has not failed or been sent
  // without room.
  EXPECT_EQ(reply.wait_for(100ms), std::future_status::timeout);

  everything.release();
  const auto answered = reply.get();
  EXPECT_EQ(answered.status, 200);
  // Waiting must only delay the reply; its content is the same as without the delay.
  EXPECT_EQ(answered.text, expectedList({id}, 1).dump());
  EXPECT_EQ(listReplyBudget().inUse(), 0U);
}

// No reader may be left inside a read transaction: after a fresh write, a
// truncating checkpoint can only complete once every reader is done.
bool noReaderLeft(const std::string& dataDir) {
  db::Connection database(dataDir + "/tamiro.sqlite3");
  // The insert puts fresh frames into the write-ahead log, so there is something to checkpoint.
  // Without a busy timeout SQLite reports a blocked checkpoint at once, and the repeated attempts
  // are left to eventually().
  database.exec("PRAGMA busy_timeout = 0; CREATE TABLE IF NOT EXISTS probe (x); INSERT INTO probe VALUES (1)");
  return eventually([&] {
    auto checkpoint = database.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
    // The first column of the result is SQLite's busy flag, so 0 means that the checkpoint was not
    // blocked.
    return checkpoint.step() && checkpoint.int64(0) == 0;
  });
}

TEST_F(ListReplies, AClientThatLeavesMidReplyReleasesItsConnection) {
  // Eight pictures of 2 MiB are far more than the 256 KiB the client takes, so it leaves while the
  // service still has rows to send.
  seedPictures(8, 2 * kMiB);
  constexpr size_t kTaken = size_t{256} * 1024;
  {
    httplib::Client client("127.0.0.1", service_.port());
    size_t received = 0;
    auto result = client.Get("/budget-requests?pageSize=20", sent(), [&](const char*, size_t length) {
      received += length;
      // Returning false makes the client give up the transfer, which is why the result below
      // counts as failed. The last piece may go past the mark, so at least that much was received.
      return received < kTaken;
    });
    EXPECT_FALSE(result);
    EXPECT_GE(received, kTaken);
  }
  // The client has been destroyed with the block above, so its connection is closed. The service
  // notices this only at some later write, so both this check and the next one wait for it.
  EXPECT_TRUE(noReaderLeft(service_.dataDir()));
  EXPECT_TRUE(eventually([] { return listReplyBudget().inUse() == 0; }));
  // The eight pictures and their model make nine. A normal answer here shows that lists still work
  // after the broken one.
  EXPECT_EQ(service_.get("/budget-requests?pageSize=1", headers_).body["totalRecords"], 9);
}

}  // namespace
}  // namespace tamiro::testing
