#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database.h"

namespace tamiro::second_factor {

// A new recovery sentence: twelve words from a list of 64 (72 random bits).
std::string newRecoverySentence();

// What the database keeps of a recovery sentence.
std::string recoveryHash(const std::string& sentence);

// Whether `typed` is the sentence of `storedHash`, ignoring letter case and
// the blanks around and between its words.
bool recoveryMatches(const std::string& typed, const std::optional<std::string>& storedHash);

// Accepts a one-time code once: its time step must be later than the last
// one used, unless the key is a new one, whose codes have never been used.
bool redeemCode(db::Connection& connection, int64_t userId, const std::string& base32Key, const std::string& code,
                bool newKey = false);

// Turns two-factor sign-in off, pending set-ups included.
void turnOff(db::Connection& connection, int64_t userId);

}  // namespace tamiro::second_factor
