#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hashing_slots.h"
#include "options.h"

namespace tamiro::crypto {

// Must run once before any other function here.
void initialize();

// 256 random bits, URL-safe Base64 without padding (43 characters).
std::string randomToken();
std::string randomBytes(size_t count);

// Lower-case hex SHA-256; what the database keeps instead of a secret.
std::string sha256Hex(std::string_view data);

std::string base64Encode(std::string_view data);
std::string base32Encode(std::string_view data);
std::optional<std::string> base32Decode(std::string_view text);

// Argon2id via libsodium. Hashing is limited to a few at a time so that a
// burst of sign-ins cannot exhaust memory (see hashing_slots.h). A new hash
// is never part of a sign-in, so it waits for one of the shared slots.
std::string hashPassword(std::string_view password, PasswordCost cost);
bool verifyPassword(std::string_view password, const std::string& storedHash, HashPurpose purpose);

bool constantTimeEqual(std::string_view a, std::string_view b);

}  // namespace tamiro::crypto
