// Takes the image from libisofs's ring buffer. The library's writer thread puts the image into
// the ring one 2 KiB block at a time and wakes a reader waiting inside the ring for every block,
// which costs a thread switch per block. While that thread copies a source file, our file
// streams run on it and tell this reader how much they handed over, so the reader waits on its
// own condition until a large part of the image is ready and then takes it without waiting.
// Elsewhere (directories, the end of the image) it waits inside the ring, never for more than
// one block at a time. No sleeping, no polling.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

struct burn_source;

namespace forge {

class IsoRingReader {
 public:
  static constexpr std::size_t kBlock = 2048;

  // For a ring of `ringBlocks` blocks. The file streams may call in from the moment it exists;
  // Take only after Attach has named the library's burn_source of the image.
  explicit IsoRingReader(std::size_t ringBlocks) : batch_(ringBlocks * kBlock / 2) {}
  void Attach(burn_source* source) { source_ = source; }

  // Fills `out` with the next bytes of the image. False when the library delivered fewer
  // (its writer thread ended early).
  bool Take(std::span<std::byte> out);

  // Called on the library's writer thread by the file streams.
  void FileOpened();
  void BlockWanted();  // at the start of every read: what was handed before is in the ring
  void Handed(std::size_t bytes);
  void FileClosed();   // also when a failed open ends the writer

 private:
  std::size_t AwaitBytes(std::size_t want);
  void Commit();

  burn_source* source_ = nullptr;
  std::size_t batch_;  // bytes the reader waits for at a time
  std::mutex mutex_;
  std::condition_variable ready_;
  bool inFile_ = false;                     // under mutex_
  std::uint64_t needed_ = 0;                // under mutex_: arrived_ that wakes the reader
  std::atomic<bool> waiting_{false};
  std::atomic<std::uint64_t> arrived_{0};  // handed by the streams and surely in the ring
  std::size_t pending_ = 0;                 // writer thread only: handed, maybe not in yet
};

}  // namespace forge
