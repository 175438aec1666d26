#include "captcha.h"

#include "crypto.h"
#include "http_support.h"

namespace tamiro {
namespace {
constexpr int64_t kLifetimeSeconds = 300;
constexpr size_t kMaxOutstanding = 100000;
}  // namespace

std::string CaptchaTokens::issue() {
  std::string token = crypto::random_token();
  const int64_t now = now_unix();
  std::lock_guard lock(mutex_);
  if (issued_at_.size() >= kMaxOutstanding) prune(now);
  if (issued_at_.size() >= kMaxOutstanding) issued_at_.clear();
  issued_at_[crypto::sha256_hex(token)] = now;
  return token;
}

bool CaptchaTokens::redeem(const std::string& token) {
  if (token.empty()) return false;
  const std::string key = crypto::sha256_hex(token);
  std::lock_guard lock(mutex_);
  auto it = issued_at_.find(key);
  if (it == issued_at_.end()) return false;
  const bool fresh = now_unix() - it->second <= kLifetimeSeconds;
  issued_at_.erase(it);
  return fresh;
}

void CaptchaTokens::prune(int64_t now) {
  std::erase_if(issued_at_, [&](const auto& entry) { return now - entry.second > kLifetimeSeconds; });
}

}  // namespace tamiro
