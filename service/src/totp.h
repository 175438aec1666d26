#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamiro::totp {

// Six-digit RFC 6238 code (HMAC-SHA1, 30-second steps) for a raw key.
std::string codeAt(std::string_view key, int64_t unixSeconds);

// Accepts the code of the current step and of one step either side.
bool verify(std::string_view key, std::string_view code, int64_t unixSeconds);

// The time step (unix seconds / 30) whose code `code` is, among the current
// one and one either side; nullopt when none.
std::optional<int64_t> matchingStep(std::string_view key, std::string_view code, int64_t unixSeconds);

std::string otpauthUri(const std::string& issuer, const std::string& account, const std::string& base32Key);

}  // namespace tamiro::totp
