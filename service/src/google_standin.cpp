#include "google_standin.h"

#include <algorithm>

#include "crypto.h"
#include "http_support.h"

namespace tamiro {
namespace {
constexpr int64_t kStateLifetimeSeconds = 600;
constexpr size_t kMaxOutstandingStates = 10000;
// Sign-ins one address may have in progress at once.
constexpr size_t kMaxStatesPerAddress = 20;
}  // namespace

std::string GoogleStates::issue(const std::string& address, int64_t account) {
  std::string state = crypto::randomToken();
  const std::string hash = crypto::sha256Hex(state);
  std::lock_guard lock(mutex_);
  auto& mine = byAddress_[address];
  while (mine.size() >= kMaxStatesPerAddress) forget(mine.front());
  while (states_.size() >= kMaxOutstandingStates && !order_.empty()) {
    const std::string oldest = order_.front();
    forget(oldest);
    if (!order_.empty() && order_.front() == oldest) order_.pop_front();
  }
  states_[hash] = State{nowUnix() + kStateLifetimeSeconds, address, account};
  order_.push_back(hash);
  byAddress_[address].push_back(hash);
  // The hashes of states already gone leave the order as they reach its front, or all at once
  // when they outnumber the rest.
  const int64_t now = nowUnix();
  while (!order_.empty()) {
    auto front = states_.find(order_.front());
    if (front != states_.end() && front->second.expiresAt >= now) break;
    if (front != states_.end()) forget(order_.front());
    order_.pop_front();
  }
  if (order_.size() > 2 * states_.size() + 1024) {
    std::erase_if(order_, [&](const std::string& gone) { return !states_.count(gone); });
  }
  return state;
}

bool GoogleStates::isLive(const std::string& state) { return accountOf(state).has_value(); }

std::optional<int64_t> GoogleStates::accountOf(const std::string& state) {
  std::lock_guard lock(mutex_);
  auto it = states_.find(crypto::sha256Hex(state));
  if (it == states_.end() || it->second.expiresAt < nowUnix()) return std::nullopt;
  return it->second.account;
}

bool GoogleStates::redeem(const std::string& state) {
  std::lock_guard lock(mutex_);
  const std::string hash = crypto::sha256Hex(state);
  auto it = states_.find(hash);
  if (it == states_.end()) return false;
  const bool live = it->second.expiresAt >= nowUnix();
  forget(hash);
  return live;
}

void GoogleStates::forget(const std::string& hash) {
  auto it = states_.find(hash);
  if (it == states_.end()) return;
  auto mine = byAddress_.find(it->second.address);
  if (mine != byAddress_.end()) {
    std::erase(mine->second, hash);
    if (mine->second.empty()) byAddress_.erase(mine);
  }
  states_.erase(it);
}

}  // namespace tamiro
