/*
 * Runs a disc burn on the progress window's worker and turns the burn engine's steps into a
 * percentage on the display. RunJob hands the stored settings to BurnToDisc with this window as
 * its sink. Each step comes back through the private OnProgress, which maps it through BurnPercent
 * and passes a percentage on to the public OnProgress, where ReportProgress sets the label and the
 * bar. result_ is atomic because the worker writes it and the caller reads it through Result().
 */
#include "ui/popups/burn_iso_process_wnd.h"

#include <algorithm>
#include <cstdint>

#include "authoring/disc_image_engine.h"
#include "burning/burn_engine.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {

std::optional<int> BurnPercent(const BurnEvent& event) {
  switch (event.action) {
    case WriteAction::WritingData: {
      const BurnProgress& progress = event.progress;
      // A zero or negative length leaves nothing to divide by, so the step keeps the display as it
      // is.
      if (progress.sectorCount <= 0) return std::nullopt;
      // The 64-bit difference keeps written * 100 from overflowing. Example: start 1000, last
      // written 1250, 500 sectors gives 250 * 100 / 500 = 50; the clamp holds values outside 0 to
      // 100 at the ends.
      const std::int64_t written =
          static_cast<std::int64_t>(progress.lastWrittenLba) - progress.startLba;
      return static_cast<int>(std::clamp<std::int64_t>(written * 100 / progress.sectorCount, 0, 100));
    }
    case WriteAction::Completed:
      return 100;
    default:
      return std::nullopt;
  }
}

CBurnISOProcessWnd::CBurnISOProcessWnd(Burn burn)
    : CProgressWnd(State(), ProgressBehaviour::BurnIso()), burn_(std::move(burn)) {}

int CBurnISOProcessWnd::RunJob() {
  // Without an engine, result_ keeps its initial 0.
  if (burn_.engine == nullptr) return ResultOk;
  result_ = BurnToDisc(*burn_.engine, burn_.fileSystem, burn_.volumeLabel.toStdString(),
                       burn_.recorderId, burn_.eject, burn_.closeMedia, this);
  return result_;
}

ResultCode CBurnISOProcessWnd::OnProgress(const BurnEvent& event) {
  const std::optional<int> percent = BurnPercent(event);
  // A step without a percentage answers ResultOk and never reaches ReportProgress.
  return percent ? OnProgress(*percent) : ResultOk;
}

int CBurnISOProcessWnd::OnProgress(int percent) {
  return ReportProgress([&] {
    if (Percent()) {
      Percent()->SetText(QStringLiteral("%1 %2%").arg(MessageText("MSG0201")).arg(percent));
    }
    if (ProgressBar()) ProgressBar()->SetValue(percent);
  });
}

}  // namespace forge::ui
