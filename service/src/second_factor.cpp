/*
 * Creates and checks recovery sentences and redeems one-time codes for two-factor sign-in. A
 * sentence is compared by hash after its case and blanks are evened out, to match the form in
 * which new sentences are made. Codes leave their time step in the user's row, and that row
 * decides whether a later code is still acceptable.
 */
#include "second_factor.h"

#include <array>

#include "crypto.h"
#include "http_support.h"
#include "totp.h"
#include "validation.h"

namespace tamiro::second_factor {
namespace {

constexpr std::array<const char*, 64> kRecoveryWords = {
    "amber",   "anchor", "apple",   "arrow",   "aspen",  "badge",   "basil",  "beacon",  "birch",  "bison",   "blaze",
    "bloom",   "brook",  "cabin",   "cactus",  "canyon", "cedar",   "chalk",  "cherry",  "cloud",  "clover",  "comet",
    "coral",   "crane",  "delta",   "dune",    "eagle",  "ember",   "fable",  "fern",    "fjord",  "flint",   "forest",
    "frost",   "garnet", "glacier", "granite", "harbor", "hazel",   "heron",  "island",  "ivory",  "jasmine", "juniper",
    "kestrel", "lagoon", "lantern", "lemon",   "lilac",  "lotus",   "maple",  "meadow",  "nectar", "oasis",   "orchid",
    "pebble",  "pine",   "quartz",  "raven",   "river",  "saffron", "summit", "thistle", "willow"};

std::string normalizedSentence(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : validation::lowerAscii(text)) {
    if (c == ' ' || c == '\t' || c == '\n') {
      // Blanks are only noted here and written before the next word, so leading and trailing ones
      // vanish and a run becomes one space.
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string newRecoverySentence() {
  std::string sentence;
  const std::string bytes = crypto::randomBytes(12);
  for (unsigned char byte : bytes) {
    if (!sentence.empty()) sentence += ' ';
    // The low six bits pick the word: byte 200 gives index 8, "birch". As 256 is a multiple of 64,
    // each word is equally likely; a list of another length would need a different mask.
    sentence += kRecoveryWords[byte & 63];
  }
  return sentence;
}

std::string recoveryHash(const std::string& sentence) { return crypto::sha256Hex(sentence); }

bool recoveryMatches(const std::string& typed, const std::optional<std::string>& storedHash) {
  return !typed.empty() && storedHash &&
         crypto::constantTimeEqual(recoveryHash(normalizedSentence(typed)), *storedHash);
}

bool redeemCode(db::Connection& connection, int64_t userId, const std::string& base32Key, const std::string& code,
                bool newKey) {
  auto key = crypto::base32Decode(base32Key);
  const auto step = key ? totp::matchingStep(*key, code, nowUnix()) : std::nullopt;
  if (!step) return false;
  // Comparison and store are one statement, so of two requests with the same code only the first
  // changes the row. With 100 stored, a code of step 100 changes nothing and is refused. A new key
  // skips the comparison, since the stored step came from the old key.
  connection.prepare("UPDATE users SET totp_last_step = ? WHERE id = ? AND (totp_last_step < ? OR ?)")
      .bindAll({*step, userId, *step, int64_t{newKey ? 1 : 0}})
      .run();
  return connection.changes() == 1;
}

void turnOff(db::Connection& connection, int64_t userId) {
  connection
      .prepare(
          "UPDATE users SET totp_key = NULL, recovery_hash = NULL, totp_pending_key = NULL, "
          "recovery_pending_hash = NULL WHERE id = ?")
      .bind(1, userId)
      .run();
}

}  // namespace tamiro::second_factor
