/*
 * Derives six-digit time-based codes from a raw key, checks a typed code against them, and builds
 * the URI that carries a key to an authenticator. Both checks go through codeAt, so they agree
 * with what it produces. Nothing is remembered between calls: a caller that wants a code to work
 * once must keep the step matchingStep returns.
 */
#include "totp.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <cstdio>

#include "crypto.h"

namespace tamiro::totp {
namespace {

// Percent-encodes bytes outside the URI unreserved set: a space, 0x20, becomes %20.
std::string uriComponent(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string codeAt(std::string_view key, int64_t unixSeconds) {
  uint64_t counter = static_cast<uint64_t>(unixSeconds / 30);
  unsigned char message[8];
  // The HMAC input is the counter in big-endian order, so the lowest byte goes last.
  for (int i = 7; i >= 0; --i) {
    message[i] = static_cast<unsigned char>(counter & 0xff);
    counter >>= 8;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), message, sizeof message, digest, &length);
  // The low four bits give an offset of 0 to 15, so the four bytes read end at index 18 at most,
  // inside SHA-1's 20.
  const int offset = digest[length - 1] & 0x0f;
  const uint32_t binary = (static_cast<uint32_t>(digest[offset] & 0x7f) << 24) |
                          (static_cast<uint32_t>(digest[offset + 1]) << 16) |
                          (static_cast<uint32_t>(digest[offset + 2]) << 8) | digest[offset + 3];
  char text[7];
  std::snprintf(text, sizeof text, "%06u", binary % 1000000u);
  return text;
}

bool verify(std::string_view key, std::string_view code, int64_t unixSeconds) {
  if (code.size() != 6) return false;
  bool matched = false;
  for (int drift = -1; drift <= 1; ++drift) {
    // No early exit: all three candidates are compared even after a match.
    matched |= crypto::constantTimeEqual(codeAt(key, unixSeconds + int64_t{drift} * 30), code);
  }
  return matched;
}

std::optional<int64_t> matchingStep(std::string_view key, std::string_view code, int64_t unixSeconds) {
  if (code.size() != 6) return std::nullopt;
  std::optional<int64_t> step;
  for (int drift = -1; drift <= 1; ++drift) {
    const int64_t at = unixSeconds + int64_t{drift} * 30;
    // At 95 seconds the candidates are 65, 95 and 125, giving steps 2, 3 and 4; the later step
    // wins if two share a code.
    if (crypto::constantTimeEqual(codeAt(key, at), code)) step = at / 30;
  }
  return step;
}

std::string otpauthUri(const std::string& issuer, const std::string& account, const std::string& base32Key) {
  return "otpauth://totp/" + uriComponent(issuer) + ":" + uriComponent(account) + "?secret=" + base32Key +
         "&issuer=" + uriComponent(issuer) + "&algorithm=SHA1&digits=6&period=30";
}

}  // namespace tamiro::totp
