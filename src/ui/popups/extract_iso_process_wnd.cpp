/*
 * Runs the archiver bridge on the worker in one of two modes, set by whichever setter was called
 * last: listing one folder of an image into the caller's entries, or extracting the image or a
 * selection of paths into a destination. RunJob dispatches on mode_, and a failure is turned into
 * words from the archiver's listing buffer. FinishJob adjusts the label and the cancel button
 * before the base class ends the job. Clicks on the open button are handled here ahead of the base
 * class.
 */
#include "ui/popups/extract_iso_process_wnd.h"

#include "platform/shell_open.h"

namespace forge::ui {

CExtractISOProcessWnd::CExtractISOProcessWnd()
    : CProgressWnd(State(), ProgressBehaviour::ExtractIso()) {}

CExtractISOProcessWnd::~CExtractISOProcessWnd() = default;

void CExtractISOProcessWnd::SetListJob(std::filesystem::path image, std::string prefix,
                                       ListingBuffer& buffer, std::vector<ArchiveEntry>& entries) {
  // The inputs of the other mode stay as an earlier call left them.
  mode_ = Mode::List;
  image_ = std::move(image);
  prefix_ = std::move(prefix);
  listingBuffer_ = &buffer;
  entries_ = &entries;
}

void CExtractISOProcessWnd::SetExtractJob(std::filesystem::path image,
                                          std::vector<std::string> selection,
                                          std::filesystem::path destination) {
  mode_ = Mode::Extract;
  image_ = std::move(image);
  selection_ = std::move(selection);
  destination_ = std::move(destination);
}

void CExtractISOProcessWnd::InitWindow() {
  CProgressWnd::InitWindow();
  btnOpen_ = FindControl(QStringLiteral("BtnOpen"));
  btnCancel_ = FindControl(QStringLiteral("BtnCancel"));
  // A listing has no folder to open and nothing to confirm: only "closebtn" stays.
  if (mode_ == Mode::List) {
    if (btnOpen_) btnOpen_->SetVisible(false);
    if (btnCancel_) btnCancel_->SetVisible(false);
  }
}

void CExtractISOProcessWnd::OnClick(Notification& notification) {
  if (notification.sender && notification.sender == btnOpen_) {
    // An empty destination does nothing; list mode never sets one.
    if (!destination_.empty()) GetShellOpener().Open(destination_.string());
    return;
  }
  CProgressWnd::OnClick(notification);
}

int CExtractISOProcessWnd::RunJob() { return mode_ == Mode::List ? RunList() : RunExtract(); }

int CExtractISOProcessWnd::RunList() {
  // Without SetListJob the archiver is not run and the job fails with ResultInvalidParameter.
  if (!listingBuffer_ || !entries_) return ResultInvalidParameter;
  result_ = ListFolder(*entries_, *listingBuffer_, image_, prefix_);
  // The failure is described from the same buffer the listing filled.
  if (result_ != ResultOk) failureText_ = DescribeArchiverFailure(result_, *listingBuffer_);
  return result_;
}

int CExtractISOProcessWnd::RunExtract() {
  // The buffer is local: its output serves only the failure text.
  ListingBuffer buffer;
  if (selection_.empty()) {
    // The whole-image run gets no sink, so a cancel cannot cut it short.
    result_ = ExtractOne(destination_, buffer, image_, {});
  } else {
    result_ = ExtractSelection(buffer, image_, destination_, selection_, &failedPaths_, this);
  }
  // A cancel gets no failure text.
  if (result_ != ResultOk && result_ != CancelCode) {
    failureText_ = DescribeArchiverFailure(result_, buffer);
  }
  return result_;
}

ResultCode CExtractISOProcessWnd::OnProgress(const ExtractStep&) {
  // Nothing to show per run; only a confirmed cancel counts.
  return ReportProgress([] {});
}

int CExtractISOProcessWnd::FinishJob(int result) {
  // An extraction that ended or failed shows "MSG0402" and enables the cancel button again.
  // Listings and cancelled extractions skip this.
  if (mode_ == Mode::Extract && result != CancelCode) {
    if (Percent()) Percent()->SetText(MessageText("MSG0402"));
    if (btnCancel_) btnCancel_->SetEnabled(true);
  }
  return CProgressWnd::FinishJob(result);
}

}  // namespace forge::ui
