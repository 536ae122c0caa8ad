// CCountFileProcessWnd, "Add ISO File(s)": puts the items a user just picked into the image of
// a DiscImageEngine on its worker, showing the path of each file as it goes in and a waiting
// animation, and counts the bytes of every file it was told about.
//
// The caller fills in the items and the engine, runs the window and reads the close code and
// the total afterwards:
//   CCountFileProcessWnd count(items, &engine);
//   const int code = frame.RunPopup(count, 400, 200);  // 1 done, 2 cancelled, 3 failed
//   ... count.Total(), count.ItemResults() ...
//
// Every item is tried in order, also after one has failed or the user has cancelled; the close
// code follows the last item's result. A folder item's size becomes the sum of its files.
//
// Ownership: the items and the engine belong to the caller and must outlive the window. The
// worker changes them; the caller reads them only once RunModal has returned.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "authoring/disc_image_engine.h"
#include "ui/popups/progress_wnd.h"

namespace forge::ui {

class CCountFileProcessWnd : public CProgressWnd, public AddProgressSink {
 public:
  static ClassState& State();

  // `engine` may be null: nothing is added, and the window closes at once with 1.
  CCountFileProcessWnd(std::vector<SourceItem>& items, DiscImageEngine* engine);

  // Bytes of every file reported before a cancel was confirmed. Read after RunModal.
  std::uint64_t Total() const { return total_; }
  // The result of each item, in the items' order (0 added; CancelCode skipped or cut short by
  // a cancel; any other code not added). Read after RunModal.
  const std::vector<ResultCode>& ItemResults() const { return itemResults_; }

  // Called on the worker for every file before it goes in; answers 0 or CancelCode.
  ResultCode OnProgress(const SourceItem& entry) override;

 protected:
  QString GetSkinFile() const override { return QStringLiteral("xml\\CountFileProcessWnd.xml"); }
  void InitWindow() override;
  int RunJob() override;

 private:
  std::vector<SourceItem>& items_;
  DiscImageEngine* engine_;
  std::vector<ResultCode> itemResults_;
  // Puts `path` on "LblFilePath" (worker thread).
  void ShowPath(const std::string& path);

  std::uint64_t total_ = 0;
  ControlUI* lblFilePath_ = nullptr;
  std::mutex pathMutex_;  // guards the two below
  std::string pendingPath_;
  bool pathUpdatePosted_ = false;
  std::chrono::steady_clock::time_point lastPathUpdate_{};
};

}  // namespace forge::ui
