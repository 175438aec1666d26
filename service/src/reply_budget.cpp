#include "reply_budget.h"

#include <algorithm>
#include <utility>

namespace tamiro {

namespace {
// Room for reading two budget requests whose pictures fill a whole request
// body, each counted twice (SQLite's copy and the reply's), with small rows
// still passing beside them.
constexpr size_t kListReplyBudgetBytes = size_t{160} * 1024 * 1024;
}  // namespace

ReplyBudget::Ticket::Ticket(Ticket&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

ReplyBudget::Ticket& ReplyBudget::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void ReplyBudget::Ticket::shrinkTo(size_t bytes) {
  if (!budget_ || bytes >= bytes_) return;
  budget_->giveBack(bytes_ - bytes);
  bytes_ = bytes;
}

void ReplyBudget::Ticket::release() {
  if (budget_ && bytes_ > 0) budget_->giveBack(bytes_);
  budget_ = nullptr;
  bytes_ = 0;
}

ReplyBudget::Ticket ReplyBudget::reserve(size_t bytes) {
  const size_t wanted = std::min(bytes, capacity_);
  std::unique_lock lock(mutex_);
  const uint64_t turn = nextTurn_++;
  // Turns keep a large reservation from waiting forever behind a stream of
  // small ones that would each still fit.
  changed_.wait(lock, [&] { return serving_ == turn && capacity_ - used_ >= wanted; });
  used_ += wanted;
  ++serving_;
  lock.unlock();
  changed_.notify_all();
  return Ticket(this, wanted);
}

void ReplyBudget::giveBack(size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
  }
  changed_.notify_all();
}

size_t ReplyBudget::inUse() const {
  std::lock_guard lock(mutex_);
  return used_;
}

size_t ReplyBudget::waiting() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(nextTurn_ - serving_);
}

ReplyBudget& listReplyBudget() {
  static ReplyBudget budget(kListReplyBudgetBytes);
  return budget;
}

}  // namespace tamiro
