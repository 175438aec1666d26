/*
 * Issues random captcha tokens and redeems each at most once, keeping only their hashes and issue
 * times under one mutex.
 */
#include "captcha.h"

#include "crypto.h"
#include "http_support.h"

namespace tamiro {
namespace {
constexpr int64_t kLifetimeSeconds = 300;
constexpr size_t kMaxOutstanding = 100000;
}  // namespace

std::string CaptchaTokens::issue() {
  std::string token = crypto::randomToken();
  const int64_t now = nowUnix();
  std::lock_guard lock(mutex_);
  if (issuedAt_.size() >= kMaxOutstanding) prune(now);
  // Pruning freed nothing, so all outstanding tokens are dropped to keep the map bounded.
  if (issuedAt_.size() >= kMaxOutstanding) issuedAt_.clear();
  issuedAt_[crypto::sha256Hex(token)] = now;
  return token;
}

bool CaptchaTokens::redeem(const std::string& token) {
  if (token.empty()) return false;
  const std::string key = crypto::sha256Hex(token);
  std::lock_guard lock(mutex_);
  auto it = issuedAt_.find(key);
  if (it == issuedAt_.end()) return false;
  const bool fresh = nowUnix() - it->second <= kLifetimeSeconds;
  // Erased even when too old. A token aged 300 seconds still passes; at 301 it fails.
  issuedAt_.erase(it);
  return fresh;
}

void CaptchaTokens::prune(int64_t now) {
  std::erase_if(issuedAt_, [&](const auto& entry) { return now - entry.second > kLifetimeSeconds; });
}

}  // namespace tamiro
