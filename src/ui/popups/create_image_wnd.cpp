/*
 * Copies a whole disk, or one range of it, into an image file on the worker and keeps the display
 * from being redrawn for every piece the engine reports. SetRange and SetDisk choose the source
 * before the window opens. RunJob builds a ByteBackupEngine from the disk source, the clock and
 * any disk opened in advance, runs it with this window as sink and stores its code. OnProgress
 * writes the percentage, bar, time left and sector count inside ReportProgress, skipping steps
 * that change nothing.
 */
#include "ui/popups/create_image_wnd.h"

#include <filesystem>

#include "app/formatting.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {

CCreateImageProcessWnd::CCreateImageProcessWnd(DiskSource& source)
    : CProgressWnd(State(), ProgressBehaviour::CreateImage()), source_(source) {}

void CCreateImageProcessWnd::SetRange(std::shared_ptr<const DriveInfo> record) {
  // SetRange and SetDisk replace each other. A null record leaves no range and disk -1, and RunJob
  // then runs the engine on disk -1.
  selectedRanges_.clear();
  if (record) selectedRanges_.push_back(std::move(record));
  selectedDisk_ = -1;
}

void CCreateImageProcessWnd::SetDisk(std::int32_t diskNumber) {
  selectedRanges_.clear();
  selectedDisk_ = diskNumber;
}

void CCreateImageProcessWnd::InitWindow() {
  CProgressWnd::InitWindow();
  time_ = FindControl(QStringLiteral("time"));
  sectors_ = FindControl(QStringLiteral("sectors"));
}

int CCreateImageProcessWnd::RunJob() {
  // Example: "/images/disk.img" shows "disk.img"; without a slash, lastIndexOf gives -1 and mid(0)
  // keeps the whole path.
  if (Stage()) {
    // The file's own name; a path without any folder shows whole.
    const qsizetype slash = imagePath_.lastIndexOf(QLatin1Char('/'));
    Stage()->SetText(QStringLiteral("%1 %2").arg(MessageText("MSG0302"),
                                                 imagePath_.mid(slash + 1)));
  }
  // The texts are fetched once per run, so the per-piece updates do not look them up again.
  texts_ = {MessageText("MSG0301"), MessageText("MSG0303"), MessageText("MSG0304"),
            MessageText("MSG0305")};
  // No real percentage equals -1, so the first step is always drawn.
  shownPercent_ = -1;
  const std::filesystem::path image(imagePath_.toStdString());
  ByteBackupEngine engine(source_, clock_);
  // The open disk is moved into the engine, so a later run opens the disk itself.
  if (openDisk_) engine.UseOpenDisk(std::move(openDisk_));
  ResultCode result = 0;
  if (!selectedRanges_.empty()) {
    // Only the first range is ever copied.
    const DriveInfo& range = *selectedRanges_.front();
    result = engine.Run(range.diskNumber, range.startSector, range.sectorCount, image, this);
  } else {
    result = engine.Run(selectedDisk_, 0, 0, image, this);
  }
  result_ = result;
  return result;
}

ResultCode CCreateImageProcessWnd::OnProgress(const BackupProgress& step) {
  return ReportProgress([&] {
    // The engine reports every 64 KiB piece, thousands of times a second from a fast disk: the
    // display follows a changed percentage or estimate at once, the sector count at most every
    // kDisplayPeriod, and the last piece always.
    const auto now = std::chrono::steady_clock::now();
    // The last piece always draws, so the final count reads "N / N".
    const bool last = step.sectorsDone == step.sectorsTotal;
    // Example: 42% again with the same estimate, 30 ms after the last redraw, is skipped; once 100
    // ms have passed, the sector count is redrawn.
    if (!last && step.percent == shownPercent_ && step.secondsLeft == shownSecondsLeft_ &&
        now - shownAt_ < kDisplayPeriod) {
      return;
    }
    shownPercent_ = step.percent;
    shownSecondsLeft_ = step.secondsLeft;
    shownAt_ = now;
    if (Percent()) Percent()->SetText(QStringLiteral("%1 %2%").arg(texts_.percent).arg(step.percent));
    if (ProgressBar()) ProgressBar()->SetValue(step.percent);
    if (time_) {
      // -1 seconds means the engine has no estimate yet.
      time_->SetText(step.secondsLeft == -1
                         ? texts_.noEstimate
                         : QStringLiteral("%1 %2").arg(
                               texts_.timeLeft,
                               QString::fromStdString(FormatTimeText(step.secondsLeft))));
    }
    if (sectors_) {
      sectors_->SetText(QStringLiteral("%1 %2 / %3")
                            .arg(texts_.sectors)
                            .arg(step.sectorsDone)
                            .arg(step.sectorsTotal));
    }
  });
}

}  // namespace forge::ui
