// Helpers of the Byte Backup page tests: a disk source over the fixture disks that can refuse
// reading or hold a copy after its first piece, the destination's answers, and save dialogs that
// answer one after another.
#pragma once

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "imaging/destination_file_system.h"
#include "imaging/fixture_disk_source.h"
#include "ui/popups/pickers.h"

namespace forge::ui::test {

// Lets the reads of a copy pass until the hold is on; then the first read after `passReads`
// reads waits until Release. Thread-safe.
class ReadGate {
 public:
  void Hold(int passReads) {
    std::lock_guard lock(mutex_);
    held_ = true;
    passReads_ = passReads;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // True once a read waits at the gate.
  bool Waiting() const { return waiting_; }
  void BeforeRead() {
    std::unique_lock lock(mutex_);
    if (!held_) return;
    if (passReads_ > 0) {
      --passReads_;
      return;
    }
    waiting_ = true;
    changed_.wait(lock, [&] { return !held_; });
    waiting_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int passReads_ = 0;
  std::atomic<bool> waiting_{false};
};

// The fixture disks, with a gate on every read and, on request, no permission to read.
class TestDiskSource final : public DiskSource {
 public:
  explicit TestDiskSource(FixtureDiskSource& inner) : inner_(inner) {}

  ResultCode ListDisks(std::vector<DiskEntry>& disks) override { return inner_.ListDisks(disks); }
  ResultCode QueryGeometry(std::int32_t disk, DiskGeometry& geometry) override {
    return inner_.QueryGeometry(disk, geometry);
  }
  ResultCode QueryLength(std::int32_t disk, std::uint64_t& length) override {
    return inner_.QueryLength(disk, length);
  }
  bool IsRemovable(std::int32_t disk) override { return inner_.IsRemovable(disk); }
  ResultCode OpenForReading(std::int32_t disk, std::unique_ptr<DiskReader>& reader) override {
    ++opens;
    if (denyReading) return ResultAccessDenied;
    std::unique_ptr<DiskReader> inner;
    if (const auto result = inner_.OpenForReading(disk, inner); result != ResultOk) return result;
    reader = std::make_unique<GatedReader>(std::move(inner), gate);
    return ResultOk;
  }
  bool WritesToDisk(std::int32_t disk, const std::filesystem::path& path) override {
    return inner_.WritesToDisk(disk, path);
  }

  std::atomic<bool> denyReading{false};
  std::atomic<int> opens{0};  // how often a disk was opened
  ReadGate gate;

 private:
  class GatedReader final : public DiskReader {
   public:
    GatedReader(std::unique_ptr<DiskReader> inner, ReadGate& gate)
        : inner_(std::move(inner)), gate_(gate) {}
    ResultCode ReadAt(std::uint64_t offset, std::span<std::byte> buffer,
                      std::size_t& got) override {
      gate_.BeforeRead();
      return inner_->ReadAt(offset, buffer, got);
    }

   private:
    std::unique_ptr<DiskReader> inner_;
    ReadGate& gate_;
  };

  FixtureDiskSource& inner_;
};

// What the destination checks are told: plenty of room on ext4, not on the source.
class FakeDestination final : public DestinationQueries {
 public:
  FakeDestination() { SetDestinationQueries(this); }
  ~FakeDestination() override { SetDestinationQueries(nullptr); }

  ResultCode FreeBytes(const std::filesystem::path&, std::uint64_t& bytes) override {
    if (freeFails) return ResultAccessDenied;
    bytes = freeBytes;
    return ResultOk;
  }
  ResultCode FileSystem(const std::filesystem::path&, std::string& name) override {
    name = fileSystem;
    return ResultOk;
  }
  bool OnBlockDevice(const std::filesystem::path&, const std::filesystem::path& device) override {
    devicesAsked.push_back(device.string());
    return onSource;
  }

  std::string fileSystem = "ext4";
  std::uint64_t freeBytes = std::uint64_t{1} << 40;
  bool freeFails = false;
  bool onSource = false;
  std::vector<std::string> devicesAsked;
};

// File dialogs answering from a queue, one answer per dialog; an empty queue cancels.
class QueuedDialogs final : public FileDialogs {
 public:
  QueuedDialogs() { SetFileDialogs(this); }
  ~QueuedDialogs() override { SetFileDialogs(nullptr); }

  std::optional<QStringList> ChooseFiles(const FileDialogOptions& options) override {
    requests.push_back(options);
    if (answers.empty()) return std::nullopt;
    const QStringList files = answers.front();
    answers.pop_front();
    if (files.isEmpty()) return std::nullopt;
    return std::make_optional(files);
  }
  std::optional<QStringList> ChooseFolders(QWidget*, const QString&) override {
    return std::nullopt;
  }

  std::deque<QStringList> answers;  // an empty answer cancels
  std::vector<FileDialogOptions> requests;
};

}  // namespace forge::ui::test
