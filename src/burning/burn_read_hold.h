// A hold on how far libburn's burns read their image: a seam for tests that act on the steps
// of a burn's progress. A burn into a file can be over before the first step is polled; under a
// hold it waits, at a place the test chose, for the test's next move. The program installs none.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace forge {

// Shared by the test's thread and libburn's write thread. No read waits on anything but the
// test: there is no timeout, and a burn that is cancelled or ends is let go at once.
class BurnReadHold {
 public:
  // Lets burns read the first `bytes` of their image; a read past them waits. At first 0: a
  // burn waits before its first byte.
  void LetThrough(std::uint64_t bytes);
  // Lets every read through from now on.
  void Open();

  // For the burn, on libburn's write thread before it reads its image up to `end`, outside
  // every lock of the burn: returns once the hold lets those bytes through, or once `abandoned`
  // is true (the burn was cancelled or is over; Wake is called after setting it).
  void Wait(std::uint64_t end, const std::atomic<bool>& abandoned);
  // Makes every Wait look at its `abandoned` again.
  void Wake();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t limit_ = 0;
};

// The hold installed by a test; null in the program.
BurnReadHold* GetBurnReadHold();

// Installs `hold` (not owned; null takes it away). Install it before the burn starts and take
// it away after the burn returned: a burn looks it up for every read.
void SetBurnReadHold(BurnReadHold* hold);

}  // namespace forge
