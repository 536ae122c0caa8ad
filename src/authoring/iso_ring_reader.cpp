#include "authoring/iso_ring_reader.h"

#include <algorithm>

#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

namespace forge {
namespace {
constexpr int kWriterActive = 1;
}

bool IsoRingReader::Take(std::span<std::byte> out) {
  while (!out.empty()) {
    const std::size_t ready = AwaitBytes(out.size());
    // A request the ring cannot fill yet would wait inside it block by block; and the library
    // drops a partial request when its writer ends. So ask only for what is there, or for one
    // block when nothing is.
    const std::size_t n = std::min(out.size(), std::max(ready, kBlock));
    const int got = source_->read_xt(source_, reinterpret_cast<unsigned char*>(out.data()),
                                     static_cast<int>(n));
    if (got != static_cast<int>(n)) return false;
    out = out.subspan(n);
  }
  return true;
}

// Returns how many bytes the ring holds: at least `want`, or fewer when the writer is outside a
// source file or has ended.
std::size_t IsoRingReader::AwaitBytes(std::size_t want) {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::size_t capacity = 0;
    std::size_t free = 0;
    const int status = iso_ring_buffer_get_status(source_, &capacity, &free);
    const std::size_t held = capacity - free;
    if (status != kWriterActive || held >= want || !inFile_) return held;
    // Wait for a batch, but never for more than the ring can take while it is being filled:
    // the streams count a file's last block without its padding.
    const std::size_t target = std::min(std::max(want, batch_), capacity - 2 * kBlock);
    if (held >= target) return held;
    needed_ = arrived_.load() + (target - held);
    waiting_.store(true);
    ready_.wait(lock, [&] { return arrived_.load() >= needed_ || !inFile_; });
    waiting_.store(false);
  }
}

void IsoRingReader::FileOpened() {
  std::lock_guard lock(mutex_);
  inFile_ = true;
}

void IsoRingReader::BlockWanted() { Commit(); }

void IsoRingReader::Handed(std::size_t bytes) { pending_ += bytes; }

void IsoRingReader::FileClosed() {
  Commit();
  std::lock_guard lock(mutex_);
  inFile_ = false;
  ready_.notify_one();
}

void IsoRingReader::Commit() {
  if (pending_ == 0) return;
  const std::uint64_t arrived = arrived_.fetch_add(pending_) + pending_;
  pending_ = 0;
  if (!waiting_.load()) return;
  std::lock_guard lock(mutex_);
  if (arrived >= needed_) ready_.notify_one();
}

}  // namespace forge
