/*
 * Checks that the length of a request's body is read in one way or the request is refused, so that
 * bytes inside a body never get an answer of their own. The RequestHeads tests call checkHead and
 * headEnd directly, on strings mostly built by head. The Framing tests write raw bytes to a
 * running TestService through a RawConnection, then use answersIn to count the answers and ask
 * whether the service closed the connection. One answer and a closed connection mean the rest was
 * dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "request_head.h"
#include "support/raw_connection.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Each field passed in has to bring its own CRLF; the one added at the end is the blank line that
// closes the head.
std::string head(const std::string& fields, const std::string& requestLine = "POST /account/login HTTP/1.1") {
  return requestLine + "\r\n" + fields + "\r\n";
}

TEST(RequestHeads, FramingIsReadOneWayOrRefused) {
  using Kind = BodyFraming::Kind;
  // kind and length are compared only when status is 0, so the refused cases leave them out.
  struct Case {
    std::string name, head;
    int status;  // 0: accepted
    Kind kind = Kind::None;
    uint64_t length = 0;
  };
  const std::string host = "Host: a\r\n";
  // Repeating the same length is accepted, differing ones are not. Codings that end in chunked but
  // have another before it get 501; chunked followed by gzip gets 400. The 20-digit length exceeds
  // the largest 64-bit value, 18446744073709551615. The NUL case passes its size, 7, because the
  // literal would otherwise be cut at the NUL and the case would test nothing.
  const std::vector<Case> cases = {
      {"no body", head(host), 0},
      {"length", head(host + "Content-Length: 12\r\n"), 0, Kind::Length, 12},
      {"same length twice", head(host + "Content-Length: 12\r\nContent-Length: 12\r\n"), 0, Kind::Length, 12},
      {"same length listed", head(host + "content-length: 12, 12\r\n"), 0, Kind::Length, 12},
      {"chunked in capitals", head(host + "Transfer-Encoding: CHUNKED\r\n"), 0, Kind::Chunked},
      {"differing lengths", head(host + "Content-Length: 12\r\nContent-Length: 13\r\n"), 400},
      {"differing lengths listed", head(host + "Content-Length: 12, 0\r\n"), 400},
      {"signed length", head(host + "Content-Length: +12\r\n"), 400},
      {"hex length", head(host + "Content-Length: 0x12\r\n"), 400},
      {"empty length", head(host + "Content-Length: \r\n"), 400},
      {"length past 64 bits", head(host + "Content-Length: 99999999999999999999\r\n"), 400},
      {"length and chunked", head(host + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"), 400},
      {"chunked and length", head(host + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n"), 400},
      {"unknown coding", head(host + "Transfer-Encoding: gzip\r\n"), 400},
      {"chunked not last", head(host + "Transfer-Encoding: chunked, gzip\r\n"), 400},
      {"coding before chunked", head(host + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n"), 501},
      {"chunked twice", head(host + "Transfer-Encoding: chunked, chunked\r\n"), 501},
      {"chunked in HTTP/1.0", head("Transfer-Encoding: chunked\r\n", "POST / HTTP/1.0"), 400},
      {"blank before colon", head(host + "Transfer-Encoding : chunked\r\n"), 400},
      {"folded field", head(host + "X-A: 1\r\n Transfer-Encoding: chunked\r\n"), 400},
      {"bare line feed", "POST / HTTP/1.1\r\nHost: a\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {"bare carriage return", head(host + "X-A: 1\rTransfer-Encoding: chunked\r\n"), 400},
      {"NUL in a value", head(host + std::string("X-A: 1\0", 7) + "\r\n"), 400},
      {"no host", head(""), 400},
      {"two hosts", head(host + host), 400},
      {"no version", head(host, "GET /"), 400},
      {"long target", head(host, "GET /" + std::string(9000, 'a') + " HTTP/1.1"), 414},
      {"long field", head(host + "X-A: " + std::string(9000, 'a') + "\r\n"), 431},
  };
  for (const auto& c : cases) {
    const auto checked = checkHead(c.head);
    if (c.status == 0) {
      // Fatal, because std::get below throws when the variant holds the other type. The refusal's
      // message is read only if the assertion fails, which is when there is a refusal to read.
      ASSERT_TRUE(std::holds_alternative<BodyFraming>(checked))
          << c.name << ": " << std::get<HeadRefusal>(checked).message;
      EXPECT_EQ(std::get<BodyFraming>(checked).kind, c.kind) << c.name;
      EXPECT_EQ(std::get<BodyFraming>(checked).length, c.length) << c.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<HeadRefusal>(checked)) << c.name;
      EXPECT_EQ(std::get<HeadRefusal>(checked).status, c.status) << c.name;
    }
  }

  // X-1 to X-99 make 99 fields, and Host is the hundredth: 100 are accepted, and X-100 as the
  // 101st is refused.
  std::string manyFields;
  for (int i = 1; i < 100; ++i) manyFields += "X-" + std::to_string(i) + ": 1\r\n";
  EXPECT_TRUE(std::holds_alternative<BodyFraming>(checkHead(head(host + manyFields))));
  EXPECT_EQ(std::get<HeadRefusal>(checkHead(head(host + manyFields + "X-100: 1\r\n"))).status, 431);
}

TEST(RequestHeads, TheHeadEndsAtItsFirstBlankLine) {
  EXPECT_EQ(headEnd("GET / HTTP/1.1\r\nHost: a\r\n"), std::string::npos);
  // The result is the offset just past the blank line: 14 + 2 bytes of request line, 7 + 2 of Host
  // and 2 of blank line give 27. What follows is not looked at.
  EXPECT_EQ(headEnd("GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /next"), 27U);
  // A carriage return still waiting for its line feed does not end the head.
  EXPECT_EQ(headEnd("GET / HTTP/1.1\r\nHost: a\r\n\r", 20), std::string::npos);
  // A bare line feed ends it too, so that such a head is refused rather than waited on.
  EXPECT_EQ(headEnd("GET / HTTP/1.1\nHost: a\n\nbody"), 24U);
}

// Counts status lines. The space after the version sets them apart from request lines, where CRLF
// follows it, so a request echoed in an answer would not count.
int answersIn(const std::string& received) {
  int answers = 0;
  for (size_t at = received.find("HTTP/1.1 "); at != std::string::npos; at = received.find("HTTP/1.1 ", at + 1)) {
    ++answers;
  }
  return answers;
}

TEST(Framing, ABodyNeverCarriesASecondRequest) {
  TestService service;
  // A complete request of 41 bytes, sent as the body or right behind it. Were it taken for a
  // request, /health would answer and answersIn would find two.
  const std::string hidden = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string length = "Content-Length: " + std::to_string(hidden.size()) + "\r\n";
  const std::string host = "Host: 127.0.0.1\r\n";
  const std::string chunkedLogin = "2\r\n{}\r\n0\r\n\r\n";
  struct Case {
    std::string name, request;
    int status;
  };
  // The cases cover answers given without the body being needed, such as 404, 405 and 401, as well
  // as framing that is refused. With two lengths, 2 would end the body after the braces and leave
  // the hidden request next in line, while 41 would not.
  const std::vector<Case> cases = {
      {"GET with a body", "GET /health HTTP/1.1\r\n" + host + length + "\r\n" + hidden, 200},
      {"HEAD with a body", "HEAD /health HTTP/1.1\r\n" + host + length + "\r\n" + hidden, 405},
      {"OPTIONS with a body",
       "OPTIONS /projects HTTP/1.1\r\n" + host + "Origin: http://127.0.0.1:4181\r\n" + length + "\r\n" + hidden, 204},
      {"unknown route", "GET /nothing-here HTTP/1.1\r\n" + host + length + "\r\n" + hidden, 404},
      {"wrong method", "GET /account/login HTTP/1.1\r\n" + host + length + "\r\n" + hidden, 405},
      {"refused sign-in", "POST /projects HTTP/1.1\r\n" + host + length + "\r\n" + hidden, 401},
      {"chunked in capitals",
       "POST /account/login HTTP/1.1\r\n" + host + "Transfer-Encoding: CHUNKED\r\n\r\n" + chunkedLogin + hidden, 401},
      {"length and chunked",
       "POST /account/login HTTP/1.1\r\n" + host + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n" +
           chunkedLogin + hidden,
       400},
      {"two lengths", "POST /account/login HTTP/1.1\r\n" + host + "Content-Length: 2\r\n" + length + "\r\n{}" + hidden,
       400},
  };
  // Each case needs a connection of its own, since the one before is expected to be closed.
  for (const auto& c : cases) {
    RawConnection connection(service.port());
    connection.send(c.request);
    const std::string received = connection.receive(5);
    EXPECT_EQ(statusOf(received), c.status) << c.name << "\n" << received;
    EXPECT_EQ(answersIn(received), 1) << c.name << "\n" << received;
    EXPECT_TRUE(connection.closedByPeer()) << c.name;
  }

  // A body read to its end leaves the connection open for the next request.
  RawConnection kept(service.port());
  // Here the length of 2 covers just the braces, so the hidden request is a proper second one and
  // both are answered.
  kept.send("POST /account/login HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n{}" + hidden);
  kept.receive(1);
  EXPECT_EQ(answersIn(kept.received()), 2) << kept.received();
}

TEST(Framing, OversizedHeadsAreRefusedWithoutBeingKept) {
  TestService service;
  std::string manyFields;
  for (int i = 0; i < 5000; ++i) manyFields += "X-" + std::to_string(i) + ": 1\r\n";
  std::string wideFields;
  // 40 fields are well under the limit on their number and each value is shorter than the 9000
  // bytes refused above, so it is their sum, about 320,000 bytes, that has to be noticed.
  for (int i = 0; i < 40; ++i) wideFields += "X-" + std::to_string(i) + ": " + std::string(8000, 'a') + "\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"one long field", "X-Long: " + std::string(size_t{200} << 10, 'a') + "\r\n"},
      {"many fields", manyFields},
      {"many fields of the largest size", wideFields},
  };
  for (const auto& [name, fields] : cases) {
    RawConnection connection(service.port());
    connection.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n");
    const std::string received = connection.receive(5);
    EXPECT_EQ(statusOf(received), 431) << name;
    EXPECT_EQ(answersIn(received), 1) << name;
    EXPECT_TRUE(connection.closedByPeer()) << name;
  }
  // The refusals must leave the service able to answer others.
  EXPECT_EQ(service.get("/health").status, 200);
}

}  // namespace
}  // namespace tamiro::testing
