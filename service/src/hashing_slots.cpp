/*
 * Rations concurrent password hashing between sign-ins and other work: a caller takes a lease,
 * which stays counted under one mutex until its destruction lowers the counters and wakes the
 * waiters.
 */
#include "hashing_slots.h"

#include <algorithm>

namespace tamiro::crypto {

// With a single slot the other kind could never fit and its acquire would wait forever, hence the
// floor of two.
HashingSlots::HashingSlots(int slots) : slots_(std::max(slots, 2)) {}

HashingSlots::Lease::Lease(Lease&& other) noexcept : slots_(other.slots_), purpose_(other.purpose_) {
  // Exactly one lease may give the slot back, so the moved-from one is left with nothing to
  // release.
  other.slots_ = nullptr;
}

HashingSlots::Lease::~Lease() {
  if (slots_) slots_->release(purpose_);
}

bool HashingSlots::fits(HashPurpose purpose) const {
  if (inUse_ >= slots_) return false;
  // With 2 slots, one Other lease makes 1 < 1 false, so a second waits even while a slot is free.
  return purpose == HashPurpose::SignIn || otherInUse_ < slots_ - 1;
}

HashingSlots::Lease HashingSlots::acquire(HashPurpose purpose) {
  std::unique_lock lock(mutex_);
  ++waiting_;
  freed_.wait(lock, [&] { return fits(purpose); });
  --waiting_;
  ++inUse_;
  if (purpose == HashPurpose::Other) ++otherInUse_;
  return Lease(this, purpose);
}

std::optional<HashingSlots::Lease> HashingSlots::tryAcquire(HashPurpose purpose) {
  std::lock_guard lock(mutex_);
  if (!fits(purpose)) return std::nullopt;
  ++inUse_;
  if (purpose == HashPurpose::Other) ++otherInUse_;
  return Lease(this, purpose);
}

int HashingSlots::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void HashingSlots::release(HashPurpose purpose) {
  {
    std::lock_guard lock(mutex_);
    --inUse_;
    if (purpose == HashPurpose::Other) --otherInUse_;
  }
  // Waiters of both kinds wait on the same condition; only some may fit.
  freed_.notify_all();
}

HashingSlots& hashingSlots() {
  static HashingSlots slots(2);
  return slots;
}

}  // namespace tamiro::crypto
