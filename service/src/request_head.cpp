/*
 * Finds where a request head ends, refuses heads that could be read in more than one way, and
 * tells how the body is delimited. headEnd works on raw received bytes and accepts a bare LF as
 * well, so that such a head reaches checkHead and is refused there. checkHead splits the head into
 * lines, checks the request line and then the fields, and leaves the verdict on the body to
 * framingOf. The views passed between the helpers point into the caller's head, which must outlive
 * them.
 */
#include "request_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace tamiro {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a char above 0x7f can be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Control characters other than a tab end or split a line for some parsers.
bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 in a value is not refused; as a signed char they would
    // compare below 0x20.
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
  });
}

std::vector<std::string_view> listItems(const std::vector<std::string_view>& values) {
  std::vector<std::string_view> items;
  for (std::string_view value : values) {
    // Empty items are dropped, so "a, ,b" gives a and b. At the last item min turns npos into the
    // value's size, start becomes size + 1 and the loop ends.
    for (size_t start = 0; start <= value.size();) {
      const size_t comma = std::min(value.find(',', start), value.size());
      const std::string_view item = trimmed(value.substr(start, comma - start));
      if (!item.empty()) items.push_back(item);
      start = comma + 1;
    }
  }
  return items;
}

struct Field {
  std::string_view name;
  std::string_view value;
};

// The lines of `head` without their CRLF, the blank one excluded; nullopt
// when a line does not end in CRLF.
std::optional<std::vector<std::string_view>> headLines(std::string_view head) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < head.size();) {
    const size_t newline = head.find('\n', start);
    // The newline == start test must come before the look at newline - 1, which lies outside the
    // view when the head begins with LF.
    if (newline == std::string_view::npos || newline == start || head[newline - 1] != '\r') return std::nullopt;
    const std::string_view line = head.substr(start, newline - 1 - start);
    if (line.empty()) break;
    lines.push_back(line);
    start = newline + 1;
  }
  return lines;
}

std::variant<BodyFraming, HeadRefusal> framingOf(const std::vector<std::string_view>& lengths,
                                                 const std::vector<std::string_view>& codingFields, bool oldVersion) {
  if (!codingFields.empty()) {
    if (!lengths.empty()) return HeadRefusal{400, "A request may not carry both Content-Length and Transfer-Encoding"};
    if (oldVersion) return HeadRefusal{400, "HTTP/1.0 requests may not carry Transfer-Encoding"};
    const auto codings = listItems(codingFields);
    // Only chunked marks its own end, so it must come last: "chunked, gzip" is refused here with
    // 400, while "gzip, chunked" has a clear end and gets the 501 below.
    if (codings.empty() || !sameName(codings.back(), "chunked")) {
      return HeadRefusal{400, "The body's length cannot be determined from its Transfer-Encoding"};
    }
    if (codings.size() > 1) return HeadRefusal{501, "Only the chunked transfer coding is supported"};
    return BodyFraming{BodyFraming::Kind::Chunked, 0};
  }
  if (lengths.empty()) return BodyFraming{};
  std::optional<uint64_t> length;
  for (std::string_view item : listItems(lengths)) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    const bool digitsOnly = std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A number beyond 64 bits sets error, and "12x" leaves end short of the item's end.
    if (!digitsOnly || error != std::errc{} || end != item.data() + item.size()) {
      return HeadRefusal{400, "Content-Length is malformed"};
    }
    // Repeats that agree are accepted: "5, 5" or two fields of 5 give 5, while "5, 6" is refused.
    if (length && *length != value) return HeadRefusal{400, "Content-Length is given more than once, differently"};
    length = value;
  }
  // The field was sent but held only blanks or commas; that must not pass for a request without a
  // body.
  if (!length) return HeadRefusal{400, "Content-Length is malformed"};
  return BodyFraming{BodyFraming::Kind::Length, *length};
}

}  // namespace

size_t headEnd(std::string_view received, size_t from) {
  // A match begins at an LF and spans up to three bytes, so a caller that resumes with `from` has
  // to step back two bytes or it can miss an end split between two receives.
  for (size_t at = received.find('\n', from); at != std::string_view::npos; at = received.find('\n', at + 1)) {
    if (at + 1 < received.size() && received[at + 1] == '\n') return at + 2;
    if (at + 2 < received.size() && received[at + 1] == '\r' && received[at + 2] == '\n') return at + 3;
  }
  return std::string_view::npos;
}

std::variant<BodyFraming, HeadRefusal> checkHead(std::string_view head, const HeadLimits& limits) {
  if (head.size() > limits.maxBytes) return HeadRefusal{431, "The request head is too large"};
  const auto lines = headLines(head);
  if (!lines || lines->empty()) return HeadRefusal{400, "Every line of the request head must end with CRLF"};

  const std::string_view requestLine = lines->front();
  // headLines cut off the CRLF, and the limits count it, hence the + 2 here and for the fields.
  if (requestLine.size() + 2 > limits.maxTargetLineBytes) return HeadRefusal{414, "The request address is too long"};
  const size_t lastSpace = requestLine.rfind(' ');
  if (hasControl(requestLine) || requestLine.find(' ') == lastSpace) {  // fewer than two spaces
    return HeadRefusal{400, "The request line is malformed"};
  }
  const std::string_view version = requestLine.substr(lastSpace + 1);

  if (lines->size() - 1 > limits.maxFields) return HeadRefusal{431, "The request head has too many fields"};
  std::vector<std::string_view> lengths;
  std::vector<std::string_view> codings;
  size_t hosts = 0;
  for (size_t i = 1; i < lines->size(); ++i) {
    const std::string_view line = (*lines)[i];
    if (line.size() + 2 > limits.maxFieldLineBytes) return HeadRefusal{431, "A field of the request head is too large"};
    const size_t colon = line.find(':');
    // Without a colon this is the whole line, refused below before colon + 1 is used. The name is
    // not trimmed, so the blank in "Host : a" is refused too.
    const std::string_view name = line.substr(0, colon);
    // Covers folded lines too, which start with a blank.
    if (colon == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar)) {
      return HeadRefusal{400, "A field of the request head is malformed"};
    }
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (hasControl(value)) return HeadRefusal{400, "A field of the request head holds a control character"};
    if (sameName(name, "Content-Length")) lengths.push_back(value);
    if (sameName(name, "Transfer-Encoding")) codings.push_back(value);
    if (sameName(name, "Host")) ++hosts;
  }
  const bool oldVersion = version == "HTTP/1.0";
  // Version texts other than exactly "HTTP/1.0" fall under this stricter rule. Lines are counted,
  // not values, so two equal Host fields are refused as well.
  if (!oldVersion && hosts != 1) return HeadRefusal{400, "An HTTP/1.1 request needs exactly one Host field"};
  return framingOf(lengths, codings, oldVersion);
}

std::vector<std::string> fieldValues(std::string_view head, std::string_view name) {
  std::vector<std::string> values;
  const auto lines = headLines(head);
  if (!lines) return values;
  // Starts at 1 because the request line may hold a colon of its own.
  for (size_t i = 1; i < lines->size(); ++i) {
    const std::string_view line = (*lines)[i];
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && sameName(line.substr(0, colon), name)) {
      values.emplace_back(trimmed(line.substr(colon + 1)));
    }
  }
  return values;
}

}  // namespace tamiro
