#include "ui/popups/count_file_wnd.h"

#include <QMetaObject>

namespace {

constexpr std::chrono::milliseconds kPathUpdatePeriod{40};

}  // namespace

namespace forge::ui {

CProgressWnd::ClassState& CCountFileProcessWnd::State() {
  static ClassState state;
  return state;
}

CCountFileProcessWnd::CCountFileProcessWnd(std::vector<SourceItem>& items,
                                           DiscImageEngine* engine)
    : CProgressWnd(State(), ProgressBehaviour::CountFiles()), items_(items), engine_(engine) {}

void CCountFileProcessWnd::InitWindow() {
  CProgressWnd::InitWindow();
  lblFilePath_ = FindControl(QStringLiteral("LblFilePath"));
}

int CCountFileProcessWnd::RunJob() {
  itemResults_.assign(items_.size(), ResultOk);
  if (engine_ == nullptr) return ResultOk;
  ResultCode result = ResultOk;
  // Every item is tried; the last one's result decides how the window closes.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    result = engine_->AddItemToImage(items_[i], this);
    itemResults_[i] = result;
  }
  return result;
}

ResultCode CCountFileProcessWnd::OnProgress(const SourceItem& entry) {
  return ReportProgress([&] {
    total_ += entry.size;
    if (lblFilePath_) ShowPath(entry.fullPath);
  });
}

void CCountFileProcessWnd::ShowPath(const std::string& path) {
  // A folder of small files goes in far faster than a label can be redrawn, and every redraw
  // takes time from the adding: the label takes the latest path at most every 40 ms, with at
  // most one update waiting.
  {
    std::lock_guard lock(pathMutex_);
    pendingPath_ = path;
    if (pathUpdatePosted_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPathUpdate_ < kPathUpdatePeriod) return;
    lastPathUpdate_ = now;
    pathUpdatePosted_ = true;
  }
  QMetaObject::invokeMethod(
      this,
      [this] {
        std::string path;
        {
          std::lock_guard lock(pathMutex_);
          path.swap(pendingPath_);
          pathUpdatePosted_ = false;
        }
        lblFilePath_->SetText(QString::fromStdString(path));
      },
      Qt::QueuedConnection);
}

}  // namespace forge::ui
