// CBuildDiscProcessWnd, "Create ISO File": writes the image of a DiscImageEngine into an .iso
// file on its worker, showing the percentage written as text and as a bar. The window always
// closes with 1; the job's outcome is the writer's result, which the caller reads afterwards:
//   CBuildDiscProcessWnd build(&engine, path, choice);
//   frame.RunPopup(build, 350, 200);
//   ... build.Result() ...   // 0, CancelCode, ResultDiskFull or the failing step's code
//
// Ownership: the engine belongs to the caller and must outlive the window; nothing else may
// use it while the window runs.
#pragma once

#include <filesystem>

#include "authoring/disc_image_engine.h"
#include "authoring/iso_file_writer.h"
#include "ui/popups/progress_wnd.h"

namespace forge::ui {

class CBuildDiscProcessWnd : public CProgressWnd, public WriteProgressSink {
 public:
  static ClassState& State();

  // `engine` may be null: nothing is written and the result stays 0.
  CBuildDiscProcessWnd(DiscImageEngine* engine, std::filesystem::path outputPath,
                       FileSystemChoice choice);

  // The writer's answer; read after RunModal.
  ResultCode Result() const { return result_; }
  // False when the window ended (or never opened) before its worker ran the job.
  bool JobRan() const { return jobRan_; }

  // Called on the worker after every piece written; answers 0 or CancelCode.
  ResultCode OnProgress(const WriteProgress& step) override;

 protected:
  QString GetSkinFile() const override { return QStringLiteral("xml\\BuildDiscProcessWnd.xml"); }
  int RunJob() override;

 private:
  DiscImageEngine* engine_;
  const std::filesystem::path outputPath_;
  const FileSystemChoice choice_;
  ResultCode result_ = ResultOk;
  int shownPercent_ = -1;  // worker only
  bool jobRan_ = false;
};

}  // namespace forge::ui
