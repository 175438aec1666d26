#include "google_standin.h"

#include "crypto.h"
#include "http_support.h"

namespace tamiro {
namespace {
constexpr int64_t kStateLifetimeSeconds = 600;
constexpr size_t kMaxOutstandingStates = 10000;
}  // namespace

std::string GoogleStates::issue() {
  std::string state = crypto::randomToken();
  const int64_t now = nowUnix();
  std::lock_guard lock(mutex_);
  std::erase_if(expiresAt_, [&](const auto& entry) { return entry.second < now; });
  if (expiresAt_.size() >= kMaxOutstandingStates) expiresAt_.clear();
  expiresAt_[crypto::sha256Hex(state)] = now + kStateLifetimeSeconds;
  return state;
}

bool GoogleStates::isLive(const std::string& state) {
  std::lock_guard lock(mutex_);
  auto it = expiresAt_.find(crypto::sha256Hex(state));
  return it != expiresAt_.end() && it->second >= nowUnix();
}

bool GoogleStates::redeem(const std::string& state) {
  std::lock_guard lock(mutex_);
  auto it = expiresAt_.find(crypto::sha256Hex(state));
  if (it == expiresAt_.end()) return false;
  const bool live = it->second >= nowUnix();
  expiresAt_.erase(it);
  return live;
}

}  // namespace tamiro
