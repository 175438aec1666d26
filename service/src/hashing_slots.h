#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tamiro::crypto {

enum class HashPurpose {
  SignIn,  // checking the password of a sign-in
  Other,   // registration, password reset, anything else
};

// Password hashes take much memory and time, so only a few run at once. One
// slot is kept for sign-ins: other hashing may hold all slots but that one,
// so a flood of registrations or resets slows sign-ins down to at most one
// at a time but cannot stop them.
class HashingSlots {
 public:
  explicit HashingSlots(int slots);  // at least 2

  // Holds a slot until destroyed.
  class Lease {
   public:
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

   private:
    friend class HashingSlots;
    Lease(HashingSlots* slots, HashPurpose purpose) : slots_(slots), purpose_(purpose) {}
    HashingSlots* slots_;
    HashPurpose purpose_;
  };

  // Waits until a slot is free for the purpose.
  Lease acquire(HashPurpose purpose);
  // A slot only when one is free for the purpose now.
  std::optional<Lease> tryAcquire(HashPurpose purpose);
  // How many hashes wait for a slot.
  int waiting() const;

 private:
  bool fits(HashPurpose purpose) const;  // with mutex_ held
  void release(HashPurpose purpose);

  const int slots_;
  int inUse_ = 0;
  int otherInUse_ = 0;
  int waiting_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
};

// The process's slots, shared by every hash and check of a password.
HashingSlots& hashingSlots();

}  // namespace tamiro::crypto
