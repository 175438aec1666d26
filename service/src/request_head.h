#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamiro {

// How much of a request head the service reads before refusing it.
struct HeadLimits {
  size_t maxBytes = size_t{64} * 1024;  // request line, fields and the blank line
  size_t maxTargetLineBytes = 8192;     // the request line
  size_t maxFieldLineBytes = 8192;      // one "Name: value" line
  size_t maxFields = 100;
};

// Where the body of a request ends, as its head declares it.
struct BodyFraming {
  enum class Kind { None, Length, Chunked };
  Kind kind = Kind::None;
  uint64_t length = 0;  // with Kind::Length
};

// A head the service will not serve: answered with `status`, then closed.
struct HeadRefusal {
  int status = 400;
  std::string message;
};

// One past the blank line that ends the head at the start of `received`, or
// npos while it is incomplete. Bytes before `from` were looked at already.
size_t headEnd(std::string_view received, size_t from = 0);

// Checks a complete head before any of it is acted on: the line endings,
// field names and values, the sizes, and above all that the body's length
// can only be read one way. A request whose framing two parsers could read
// differently would let a second request hide in its body.
std::variant<BodyFraming, HeadRefusal> checkHead(std::string_view head, const HeadLimits& limits = {});

// The values of every field called `name` (any case), as sent, without the
// surrounding blanks. `head` must have passed checkHead.
std::vector<std::string> fieldValues(std::string_view head, std::string_view name);

}  // namespace tamiro
