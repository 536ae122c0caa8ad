// CCreateImageProcessWnd, the progress window of the byte backup ("Image Creation", 450 x 250):
// it copies a whole disk, or one partition or gap of it, into an image file on its worker
// thread and shows the file being written, the percentage with a bar, the sectors written and
// the time left (the sector count at most ten times a second). Cancel and the close button ask
// first ("MSG0306"); after yes the window waits for the copy to stop at its next piece.
//
// The page sets the image path and exactly one source before the window opens: a range
// (SetRange: the record of a partition or gap, shared so that it stays valid when a device
// refresh takes its row away during the copy), or a whole disk (SetDisk); and it may hand over
// the source's disk already open (SetOpenDisk).
//
// RunModal answers 1 when every sector was copied, 2 when the user cancelled, 3 on any
// failure; Result() holds the engine's own code. The window shows no message of its own, and
// the partial image stays on disk.
//
// Ownership: owned by the page that runs it; the disk source is not owned and must outlive the
// window. Threading: as every progress window (the sink and the job on the worker thread).
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/byte_backup_engine.h"
#include "imaging/drive_info.h"
#include "ui/popups/progress_wnd.h"

namespace forge::ui {

class CCreateImageProcessWnd : public CProgressWnd, public BackupProgressSink {
 public:
  static ClassState& State() {
    static ClassState state;
    return state;
  }

  // `source`: where the disk is read from.
  explicit CCreateImageProcessWnd(DiskSource& source = GetDiskSource());

  void SetImagePath(const QString& path) { imagePath_ = path; }
  // A partition or gap: copies the record's sector range of its disk.
  void SetRange(std::shared_ptr<const DriveInfo> record);
  // The whole disk `diskNumber`.
  void SetDisk(std::int32_t diskNumber);
  // The source's disk, already opened by the page (so that the user is asked for permission
  // once); without it the copy opens the disk itself.
  void SetOpenDisk(std::unique_ptr<DiskReader> disk) { openDisk_ = std::move(disk); }
  // Engine options for tests (a clock for the time estimate).
  void SetClock(ByteBackupEngine::MillisecondClock clock) { clock_ = std::move(clock); }

  const QString& ImagePath() const { return imagePath_; }
  std::int32_t SelectedDisk() const { return selectedDisk_; }
  // The engine's result once the window has closed (0 before).
  ResultCode Result() const { return result_.load(); }

  // The engine's sink (worker thread).
  ResultCode OnProgress(const BackupProgress& step) override;

  static constexpr int kWidth = 450;
  static constexpr int kHeight = 250;

 protected:
  QString GetSkinFile() const override {
    return QStringLiteral("xml\\CreateImageProcessWnd.xml");
  }
  void InitWindow() override;
  int RunJob() override;

 private:
  DiskSource& source_;
  ByteBackupEngine::MillisecondClock clock_;
  QString imagePath_;
  std::int32_t selectedDisk_ = -1;
  std::vector<std::shared_ptr<const DriveInfo>> selectedRanges_;
  std::unique_ptr<DiskReader> openDisk_;  // handed to the worker's engine
  ControlUI* time_ = nullptr;
  ControlUI* sectors_ = nullptr;
  // The display, as the worker last wrote it (under ProgressLock).
  static constexpr std::chrono::milliseconds kDisplayPeriod{100};
  struct Texts {
    QString percent, sectors, noEstimate, timeLeft;
  } texts_;
  int shownPercent_ = -1;
  std::int32_t shownSecondsLeft_ = -1;
  std::chrono::steady_clock::time_point shownAt_{};
  std::atomic<ResultCode> result_{0};
};

}  // namespace forge::ui
