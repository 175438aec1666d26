#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace tamiro {

// Bytes that replies may hold at once for what they are sending. A reply
// reserves room before it reads a row and waits, in the order of asking,
// until the room is free. A reservation larger than the whole budget waits
// until nothing else is held and then proceeds alone, so every reservation
// is served in the end.
class ReplyBudget {
 public:
  explicit ReplyBudget(size_t capacity) : capacity_(capacity) {}
  ReplyBudget(const ReplyBudget&) = delete;
  ReplyBudget& operator=(const ReplyBudget&) = delete;

  // Room held until the ticket goes.
  class Ticket {
   public:
    Ticket() = default;
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { release(); }

    size_t bytes() const { return bytes_; }
    // Gives back what is held above `bytes`; a ticket never grows, since
    // waiting for more while holding some could wait forever.
    void shrinkTo(size_t bytes);
    void release();

   private:
    friend class ReplyBudget;
    Ticket(ReplyBudget* budget, size_t bytes) : budget_(budget), bytes_(bytes) {}

    ReplyBudget* budget_ = nullptr;
    size_t bytes_ = 0;
  };

  // Waits for room for `bytes` (at most the whole budget) and holds it.
  Ticket reserve(size_t bytes);

  size_t capacity() const { return capacity_; }
  size_t inUse() const;
  // Reservations waiting for room.
  size_t waiting() const;

 private:
  void giveBack(size_t bytes);

  const size_t capacity_;
  mutable std::mutex mutex_;  // guards the counts below
  std::condition_variable changed_;
  size_t used_ = 0;
  uint64_t nextTurn_ = 0;  // handed to each reservation as it asks
  uint64_t serving_ = 0;   // the turn that may take room next
};

// The budget shared by every list reply of the process.
ReplyBudget& listReplyBudget();

}  // namespace tamiro
