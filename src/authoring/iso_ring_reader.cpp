#include "authoring/iso_ring_reader.h"

#include <algorithm>

#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

namespace forge {
namespace {
constexpr int kWriterActive = 1;
}

std::size_t IsoRingReader::Take(std::span<std::byte> out) {
  std::size_t taken = 0;
  while (taken < out.size()) {
    const std::size_t want = out.size() - taken;
    const std::size_t ready = AwaitBytes(want);
    // A request the ring cannot fill yet would wait inside it block by block; and the library
    // drops a partial request when its writer ends. So ask only for what is there, or for one
    // block when nothing is.
    const std::size_t n = std::min(want, std::max(ready, kBlock));
    const int got = source_->read_xt(
        source_, reinterpret_cast<unsigned char*>(out.data() + taken), static_cast<int>(n));
    if (got != static_cast<int>(n)) break;
    taken += n;
  }
  return taken;
}

std::size_t IsoRingReader::Held(int* status, std::size_t* capacity) const {
  std::size_t size = 0;
  std::size_t free = 0;
  const int state = iso_ring_buffer_get_status(source_, &size, &free);
  if (status != nullptr) *status = state;
  if (capacity != nullptr) *capacity = size;
  return size - free;
}

// Returns how many bytes the ring holds: at least `want`, or fewer when the writer is outside a
// source file or has ended.
std::size_t IsoRingReader::AwaitBytes(std::size_t want) {
  std::unique_lock lock(mutex_);
  for (;;) {
    int status = 0;
    std::size_t capacity = 0;
    const std::size_t held = Held(&status, &capacity);
    if (status != kWriterActive || held >= want || !inFile_) return held;
    // Wait for a batch, but leave room for two blocks: the streams look at the ring before a
    // block, so the writer may add one more block after the last look and must not find the
    // ring full before it looks again.
    const std::size_t target = std::min(std::max(want, batch_), capacity - 2 * kBlock);
    if (held >= target) return held;
    target_ = target;
    woken_ = false;
    waiting_.store(true);
    ready_.wait(lock, [&] { return woken_; });
    waiting_.store(false);
  }
}

void IsoRingReader::FileOpened() {
  std::lock_guard lock(mutex_);
  inFile_ = true;
}

void IsoRingReader::BlockWanted() {
  if (!waiting_.load()) return;
  std::lock_guard lock(mutex_);
  if (waiting_.load() && !woken_ && Held() >= target_) {
    woken_ = true;
    ready_.notify_one();
  }
}

void IsoRingReader::FileClosed() {
  std::lock_guard lock(mutex_);
  inFile_ = false;
  // The writer may go on with something else than files; the reader looks again.
  if (waiting_.load() && !woken_) {
    woken_ = true;
    ready_.notify_one();
  }
}

}  // namespace forge
