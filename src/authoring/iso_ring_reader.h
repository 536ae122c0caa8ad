// Takes the image from libisofs's ring buffer. The library's writer thread puts the image into
// the ring one 2 KiB block at a time and wakes a reader waiting inside the ring for every block,
// which costs a thread switch per block. While that thread copies a source file, our file
// streams run on it before every block, so the reader can wait on its own condition instead,
// which the streams signal once a large part of the image is in the ring; then it takes that
// part without waiting. Elsewhere (directories, the end of the image) it waits inside the ring,
// never for more than one block at a time. No sleeping, no polling.
// Normally the ring carries only what comes before the file data, which we read from the
// sources ourselves; the file streams copy data into it only when a test asks them to, or when
// libisofs lays the files out otherwise than we asked.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>

struct burn_source;

namespace forge {

class IsoRingReader {
 public:
  static constexpr std::size_t kBlock = 2048;

  // For a ring of `ringBlocks` blocks. The file streams may call in from the moment it exists;
  // Take only after Attach has named the library's burn_source of the image.
  explicit IsoRingReader(std::size_t ringBlocks) : batch_(ringBlocks * kBlock / 4) {}
  void Attach(burn_source* source) { source_ = source; }

  // Fills `out` with the next bytes of the image. Returns how many it filled: fewer when the
  // library's writer thread ended first.
  std::size_t Take(std::span<std::byte> out);

  // Called on the library's writer thread by the file streams.
  void FileOpened();
  void BlockWanted();  // before every block of a file: the blocks before it are in the ring
  void FileClosed();   // the writer may leave the files now

 private:
  std::size_t AwaitBytes(std::size_t want);
  std::size_t Held(int* status = nullptr, std::size_t* capacity = nullptr) const;

  burn_source* source_ = nullptr;
  std::size_t batch_;  // bytes the reader waits for at a time
  std::mutex mutex_;
  std::condition_variable ready_;
  // Under mutex_:
  bool inFile_ = false;
  bool woken_ = false;
  std::size_t target_ = 0;  // ring bytes that end the reader's wait
  std::atomic<bool> waiting_{false};  // written under mutex_, read by the streams without it
};

}  // namespace forge
