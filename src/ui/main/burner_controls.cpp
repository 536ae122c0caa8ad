/*
 * Fills the recorder and disc-type combo boxes of the collection tab and runs the burn button.
 * Bind finds the controls and connects their notifications. FillRecorders rebuilds recorders_ and
 * the device combo, then calls OnRecorderChosen, which rebuilds the disc-type combo and
 * mediaCapacities_ in the same order; ChosenCapacity uses that shared order to feed the capacity
 * display. Burn checks the items, the recorder and the capacity before it runs the job
 * synchronously; while the job runs, burning_ holds back any recorder refresh until the job
 * returns.
 */
#include "ui/main/burner_controls.h"

#include <algorithm>

#include "burning/media_types.h"
#include "ui/main/collection_page.h"
#include "ui/main/iso_burner_job.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/window_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/combo.h"
#include "ui/toolkit/edit.h"

namespace forge::ui {

namespace {

// A listing that fails counts as writing no disc type; the flags are not read here.
std::vector<MediaChoice> MediaChoicesOf(const std::string& uniqueId) {
  MediaClassFlags flags;
  std::vector<MediaChoice> choices;
  if (ListMediaChoices(uniqueId, flags, choices) != ResultOk) choices.clear();
  return choices;
}

}  // namespace

QString DefaultVolumeLabel(const QDateTime& now) {
  return now.toString(QStringLiteral("yyyyMMddhhmmss"));
}

CBurnerControls::CBurnerControls(CMainWnd& frame, CCollectionPage& collection,
                                 ReportInfo& reports)
    : frame_(frame), collection_(collection), reports_(reports) {}

// A control missing from the layout stays null, and every later use checks for that.
void CBurnerControls::Bind() {
  comboDevice_ = frame_.FindControl<ComboUI>(QStringLiteral("ComboDevice"));
  comboMediaType_ = frame_.FindControl<ComboUI>(QStringLiteral("ComboMediaType"));
  edtVolumeLabel_ = frame_.FindControl<EditUI>(QStringLiteral("EdtVolumeLabel"));
  optCloseMedia_ = frame_.FindControl<OptionUI>(QStringLiteral("OptCloseMedia"));
  optEject_ = frame_.FindControl<OptionUI>(QStringLiteral("OptEject"));
  if (comboDevice_) {
    comboDevice_->OnNotify(notify::kItemSelect,
                           [this](Notification& n) { OnRecorderChosen(static_cast<int>(n.wParam)); });
    comboDevice_->OnNotify(notify::kTimer, [this](Notification& n) {
      if (n.wParam != kRecorderRefreshTimer) return;
      // The timer is killed first, so a burst of device changes ends in a single listing.
      frame_.KillTimer(comboDevice_, kRecorderRefreshTimer);
      if (burning_) {
        // A tick that arrives while RunIsoBurnerJob has not yet returned only marks the refresh;
        // Burn lists the recorders once the job is over.
        refreshAfterBurn_ = true;
      } else {
        FillRecorders();
      }
    });
  }
  if (comboMediaType_) {
    comboMediaType_->OnNotify(notify::kItemSelect,
                              [this](Notification&) { collection_.RefreshCapacityDisplay(); });
  }
  if (auto* burn = frame_.FindControl(QStringLiteral("BtnBurnISO"))) {
    burn->OnNotify(notify::kClick, [this](Notification&) { Burn(); });
  }
}

void CBurnerControls::OnFirstShow() {
  FillRecorders();
  if (edtVolumeLabel_) edtVolumeLabel_->SetText(DefaultVolumeLabel(QDateTime::currentDateTime()));
}

void CBurnerControls::OnDeviceChange() {
  if (comboDevice_) frame_.SetTimer(comboDevice_, kRecorderRefreshTimer, kRecorderRefreshDelayMs);
}

void CBurnerControls::FillRecorders() {
  // The chosen recorder is saved before selectedRecorder_ is cleared; OnRecorderChosen sets it
  // again. A failed listing counts as no recorders.
  const std::string kept = selectedRecorder_;
  std::vector<RecorderEntry> found;
  if (ListRecorders(found) != ResultOk) found.clear();
  recorders_ = std::move(found);
  selectedRecorder_.clear();
  if (!comboDevice_) return;

  comboDevice_->RemoveAll();
  if (recorders_.empty()) {
    // Said in the box itself, so that nobody looks for a list that cannot open.
    comboDevice_->AddItem(MessageText("MSG0211"));
    comboDevice_->SelectItem(0, false);
    comboDevice_->SetEnabled(false);
    if (comboMediaType_) {
      comboMediaType_->RemoveAll();
      comboMediaType_->SetEnabled(false);
    }
    // With no capacities left, ChosenCapacity gives 0 to the display.
    mediaCapacities_.clear();
    collection_.RefreshCapacityDisplay();
    return;
  }
  comboDevice_->SetEnabled(true);
  if (comboMediaType_) comboMediaType_->SetEnabled(true);

  int choose = -1;
  int firstWriter = -1;
  for (std::size_t i = 0; i < recorders_.size(); ++i) {
    comboDevice_->AddItem(QString::fromStdString(recorders_[i].displayText));
    if (recorders_[i].uniqueId == kept) choose = static_cast<int>(i);
    if (firstWriter < 0 && !MediaChoicesOf(recorders_[i].uniqueId).empty()) {
      firstWriter = static_cast<int>(i);
    }
  }
  // The kept recorder wins, then the first recorder that writes any disc type, then the first
  // recorder. Example: the kept one is gone, A writes nothing and B writes something, so the
  // choice is 1. Once a writer is found, no more recorders are asked for disc types.
  if (choose < 0) choose = std::max(firstWriter, 0);
  // Selecting sends no notification when the position stays the same: choose it directly.
  comboDevice_->SelectItem(choose, false);
  OnRecorderChosen(choose);
}

void CBurnerControls::OnRecorderChosen(int index) {
  // An index out of range, such as -1, leaves the state as it is.
  if (index < 0 || index >= static_cast<int>(recorders_.size())) return;
  selectedRecorder_ = recorders_[static_cast<std::size_t>(index)].uniqueId;
  const std::vector<MediaChoice> choices = MediaChoicesOf(selectedRecorder_);
  mediaCapacities_.clear();
  if (comboMediaType_) comboMediaType_->RemoveAll();
  if (choices.empty() || !comboMediaType_) {
    collection_.RefreshCapacityDisplay();
    return;
  }
  // Labels and capacities are added in the same order, so a combo index is also an index into
  // mediaCapacities_.
  for (const MediaChoice& choice : choices) {
    comboMediaType_->AddItem(QString::fromStdString(choice.label));
    mediaCapacities_.push_back(choice.capacity);
  }
  comboMediaType_->SelectItem(0, false);
  collection_.RefreshCapacityDisplay();
}

std::uint64_t CBurnerControls::ChosenCapacity() const {
  if (!comboMediaType_) return 0;
  const int index = comboMediaType_->CurSel();
  if (index < 0 || index >= static_cast<int>(mediaCapacities_.size())) return 0;
  return mediaCapacities_[static_cast<std::size_t>(index)];
}

void CBurnerControls::Burn() {
  const std::vector<const SourceItem*> items = collection_.Items();
  if (items.empty()) {
    frame_.ShowMessage(QStringLiteral("xml\\MessageBox_Information.xml"),
                       QString::fromUtf16(kTitleInformation), "MSG0203", 300, 170);
    return;
  }
  if (recorders_.empty()) {
    frame_.ShowMessage(QStringLiteral("xml\\MessageBox_Warning.xml"),
                       QString::fromUtf16(kTitleWarning), "MSG0210", 400, 170);
    return;
  }
  const int index = comboMediaType_ ? comboMediaType_->CurSel() : -1;
  // A capacity equal to the collected bytes is accepted; a missing combo box or no selection also
  // stops the burn here.
  if (index < 0 || ChosenCapacity() < collection_.CollectedBytes()) {
    frame_.ShowMessage(QStringLiteral("xml\\MessageBox_Warning.xml"),
                       QString::fromUtf16(kTitleWarning), "MSG0208", 400, 170);
    return;
  }

  IsoBurnerJob job;
  job.engine = &collection_.Engine();
  job.recorderId = selectedRecorder_;
  job.fileSystem = collection_.FileSystem();
  job.volumeLabel = edtVolumeLabel_ ? edtVolumeLabel_->Text() : QString();
  // A missing option control counts as checked.
  job.closeMedia = !optCloseMedia_ || optCloseMedia_->IsSelected();
  job.eject = !optEject_ || optEject_->IsSelected();
  for (const SourceItem* item : items) job.items.push_back(item->fullPath);

  // burning_ stays set for the whole synchronous job, so a recorder refresh that falls due
  // meanwhile waits for it.
  burning_ = true;
  RunIsoBurnerJob(frame_, reports_, job);
  burning_ = false;
  if (refreshAfterBurn_) {
    refreshAfterBurn_ = false;
    FillRecorders();
  }
}

}  // namespace forge::ui
