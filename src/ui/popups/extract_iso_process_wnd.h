// CExtractISOProcessWnd, the window behind every use of the archiver: in list mode it lists one
// folder of the loaded image (for the tree or the entry list), in extract mode it extracts the
// whole image or a selection of paths into a folder. Neither job can tell how far it is, so the
// window shows a waiting animation; "BtnOpen" opens the destination folder at any time.
//
// The page fills the inputs of one mode before CreatePopup, runs the window (350 x 200) and
// reads Result() afterwards:
//   list mode:    SetListJob(image, folder prefix, listing buffer, entries). The entries list
//                 holds the folder's entries afterwards, as many as the archiver printed.
//   extract mode: SetExtractJob(image, selection, destination). An empty selection extracts
//                 the whole image with one run; otherwise one run per path, in order.
// The cancel question (after the current archiver run has ended) stops a selection before its
// next path; a running archiver is never interrupted.
//
// Threading: the job runs on the window's worker; the page's buffer and entries are touched
// only there while the window runs. Inputs and results belong to the UI thread otherwise.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "extraction/archive_entry.h"
#include "extraction/archiver_bridge.h"
#include "extraction/listing_buffer.h"
#include "ui/popups/progress_wnd.h"

namespace forge::ui {

class CExtractISOProcessWnd : public CProgressWnd, private ExtractProgressSink {
 public:
  enum class Mode { Extract = 0, List = 1 };

  static ClassState& State() {
    static ClassState state;
    return state;
  }

  CExtractISOProcessWnd();
  ~CExtractISOProcessWnd() override;

  // `prefix`: "/" for the top folder, otherwise "Docs/2013/". Buffer and entries are the
  // caller's and must outlive the run.
  void SetListJob(std::filesystem::path image, std::string prefix, ListingBuffer& buffer,
                  std::vector<ArchiveEntry>& entries);
  void SetExtractJob(std::filesystem::path image, std::vector<std::string> selection,
                     std::filesystem::path destination);

  Mode JobMode() const { return mode_; }
  const std::filesystem::path& Destination() const { return destination_; }

  // After RunModal: the bridge's result (0, CancelCode for a cancelled selection or a window
  // closed before its job began, or why the job failed), its words for a failure and, for a selection, the paths whose runs failed.
  ResultCode Result() const { return result_; }
  const std::string& FailureText() const { return failureText_; }
  const std::vector<std::string>& FailedPaths() const { return failedPaths_; }

 protected:
  QString GetSkinFile() const override {
    return QStringLiteral("xml\\ExtractISOProcessWnd.xml");
  }
  void InitWindow() override;
  void OnClick(Notification& notification) override;
  int RunJob() override;
  int FinishJob(int result) override;

 private:
  ResultCode OnProgress(const ExtractStep& step) override;
  int RunList();
  int RunExtract();

  Mode mode_ = Mode::Extract;
  std::filesystem::path image_;
  std::filesystem::path destination_;
  std::vector<std::string> selection_;
  std::string prefix_;
  ListingBuffer* listingBuffer_ = nullptr;
  std::vector<ArchiveEntry>* entries_ = nullptr;

  ControlUI* btnOpen_ = nullptr;
  ControlUI* btnCancel_ = nullptr;

  // A window closed before its job started has done nothing: that counts as cancelled.
  ResultCode result_ = CancelCode;
  std::string failureText_;
  std::vector<std::string> failedPaths_;
};

}  // namespace forge::ui
