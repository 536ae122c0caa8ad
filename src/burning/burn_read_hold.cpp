#include "burning/burn_read_hold.h"

#include <cstdint>

namespace forge {
namespace {

std::atomic<BurnReadHold*> g_installed{nullptr};

}  // namespace

void BurnReadHold::LetThrough(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    limit_ = bytes;
  }
  changed_.notify_all();
}

void BurnReadHold::Open() { LetThrough(UINT64_MAX); }

void BurnReadHold::Wait(std::uint64_t end, const std::atomic<bool>& abandoned) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return end <= limit_ || abandoned.load(); });
}

void BurnReadHold::Wake() {
  // Taking the lock orders the caller's `abandoned` before a waiter's next look at it.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

BurnReadHold* GetBurnReadHold() { return g_installed.load(); }

void SetBurnReadHold(BurnReadHold* hold) { g_installed.store(hold); }

}  // namespace forge
