#include "google_standin.h"

#include "crypto.h"
#include "http_support.h"

namespace tamiro {
namespace {
constexpr int64_t kLifetimeSeconds = 600;
constexpr size_t kMaxOutstanding = 10000;
}  // namespace

std::string GoogleStates::issue() {
  std::string state = crypto::random_token();
  const int64_t now = now_unix();
  std::lock_guard lock(mutex_);
  std::erase_if(expires_at_, [&](const auto& entry) { return entry.second < now; });
  if (expires_at_.size() >= kMaxOutstanding) expires_at_.clear();
  expires_at_[crypto::sha256_hex(state)] = now + kLifetimeSeconds;
  return state;
}

bool GoogleStates::is_live(const std::string& state) {
  std::lock_guard lock(mutex_);
  auto it = expires_at_.find(crypto::sha256_hex(state));
  return it != expires_at_.end() && it->second >= now_unix();
}

bool GoogleStates::redeem(const std::string& state) {
  std::lock_guard lock(mutex_);
  auto it = expires_at_.find(crypto::sha256_hex(state));
  if (it == expires_at_.end()) return false;
  const bool live = it->second >= now_unix();
  expires_at_.erase(it);
  return live;
}

}  // namespace tamiro
