#include "list_reply.h"

#include <iostream>
#include <string_view>

#include "log_text.h"
#include "router.h"

namespace tamiro {
namespace {

// Text goes to the client in pieces of this size: each costs cpp-httplib two
// copies on its way out, and a row never has to be held as text whole.
constexpr size_t kPieceBytes = size_t{64} * 1024;
// What a row costs beside its values: the piece and cpp-httplib's copies of it.
constexpr size_t kRowOverheadBytes = 4 * kPieceBytes;

// Thrown when the client no longer takes what is written.
struct ClientGone {};

// Collects text into pieces of kPieceBytes, so small rows go out together and
// a large one never has to be held as text whole.
class PieceWriter : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  PieceWriter() { piece_.reserve(kPieceBytes); }

  // Where full pieces go until the next call; cpp-httplib hands the sink to
  // each call of the provider.
  void sendTo(httplib::DataSink& sink) { sink_ = &sink; }

  void write_character(char c) override {
    piece_.push_back(c);
    if (piece_.size() >= kPieceBytes) flush();
  }

  void write_characters(const char* s, std::size_t length) override {
    while (length > 0) {
      const size_t taken = std::min(length, kPieceBytes - piece_.size());
      piece_.append(s, taken);
      s += taken;
      length -= taken;
      if (piece_.size() >= kPieceBytes) flush();
    }
  }

  void write(std::string_view text) { write_characters(text.data(), text.size()); }

  void flush() {
    // A write of no bytes would tell cpp-httplib the reply has ended.
    if (piece_.empty()) return;
    if (!sink_->write(piece_.data(), piece_.size())) throw ClientGone{};
    piece_.clear();
  }

 private:
  httplib::DataSink* sink_ = nullptr;
  std::string piece_;
};

// About how many bytes a row's values take in memory.
size_t heldBytes(const json& value) {
  constexpr size_t kScalarBytes = 16;
  switch (value.type()) {
    case json::value_t::string:
      return value.get_ref<const std::string&>().size();
    case json::value_t::object: {
      size_t bytes = 0;
      for (const auto& [key, member] : value.items()) bytes += key.size() + heldBytes(member);
      return bytes;
    }
    case json::value_t::array: {
      size_t bytes = 0;
      for (const auto& member : value) bytes += heldBytes(member);
      return bytes;
    }
    default:
      return kScalarBytes;
  }
}

// While a row is read, SQLite and the JSON both hold its values; once read,
// only the JSON does.
size_t readingCost(size_t valueBytes) { return 2 * valueBytes + kRowOverheadBytes; }
size_t sendingCost(size_t valueBytes) { return valueBytes + kRowOverheadBytes; }

struct ListReply {
  std::unique_ptr<ListRows> rows;
  int64_t total = 0;
  ReplyBudget& budget;
  std::shared_ptr<PieceWriter> out = std::make_shared<PieceWriter>();
  bool opened = false;
  bool anyRow = false;

  // Writes a row per call, after the opening, and the closing after the last.
  void writeNext(httplib::DataSink& sink) {
    out->sendTo(sink);
    if (!opened) out->write(R"({"data":[)");
    opened = true;
    if (!rows->exhausted()) {
      auto ticket = budget.reserve(readingCost(rows->largestRow()));
      if (const std::optional<json> row = rows->next()) {
        ticket.shrinkTo(sendingCost(heldBytes(*row)));
        if (anyRow) out->write(",");
        anyRow = true;
        nlohmann::detail::serializer<json> serializer(out, ' ', json::error_handler_t::replace);
        serializer.dump(*row, false, false, 0);
        return;
      }
    }
    out->write(R"(],"totalRecords":)" + std::to_string(total) + "}");
    out->flush();
    sink.done();
  }
};

}  // namespace

ListRows::ListRows(db::Lease connection, std::string rowSql, std::vector<db::Value> rowValues, RowJson toJson,
                   size_t largestRow)
    : connection_(std::move(connection)),
      rowSql_(std::move(rowSql)),
      rowValues_(std::move(rowValues)),
      toJson_(std::move(toJson)),
      largestRow_(largestRow) {
  // Deferred: only reads, so writers are never held up.
  connection_->exec("BEGIN");
}

ListRows::~ListRows() {
  try {
    connection_->exec("COMMIT");
  } catch (const db::Error&) {
    // The pool closes a connection left inside a transaction.
  }
}

std::optional<json> ListRows::next() {
  while (nextId_ < ids_.size()) {
    auto statement = connection_->prepare(rowSql_);
    statement.bindAll(rowValues_);
    statement.bind(static_cast<int>(rowValues_.size()) + 1, ids_[nextId_++]);
    if (statement.step()) return toJson_(statement);
  }
  return std::nullopt;
}

void sendListRows(const httplib::Request& req, httplib::Response& res, std::unique_ptr<ListRows> rows, int64_t total,
                  ReplyBudget& budget) {
  auto reply = std::make_shared<ListReply>(ListReply{std::move(rows), total, budget});
  res.status = 200;
  // cpp-httplib drops the provider, and with it the read transaction and the
  // connection, when the reply ends, however it ends.
  const auto provider = [reply](size_t, httplib::DataSink& sink) {
    try {
      reply->writeNext(sink);
      return true;
    } catch (const ClientGone&) {
      return false;
    } catch (const std::exception& error) {
      std::cerr << "error: GET " << escapeControls(Router::logPath())
                << " (after the reply began): " << escapeControls(error.what()) << std::endl;
      return false;
    }
  };
  constexpr const char* kType = "application/json; charset=utf-8";
  if (req.version == "HTTP/1.0") {
    res.set_content_provider(kType, provider);
  } else {
    res.set_chunked_content_provider(kType, provider);
  }
}

}  // namespace tamiro
