#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "options.h"

namespace tamiro::crypto {

// Must run once before any other function here.
void initialize();

// 256 random bits, URL-safe Base64 without padding (43 characters).
std::string random_token();
std::string random_bytes(size_t count);

// Lower-case hex SHA-256; what the database keeps instead of a secret.
std::string sha256_hex(std::string_view data);

std::string base64_encode(std::string_view data);
std::string base32_encode(std::string_view data);
std::optional<std::string> base32_decode(std::string_view text);

// Argon2id via libsodium. Hashing is limited to a few at a time so that a
// burst of sign-ins cannot exhaust memory.
std::string hash_password(std::string_view password, PasswordCost cost);
bool verify_password(std::string_view password, const std::string& stored_hash);

bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace tamiro::crypto
