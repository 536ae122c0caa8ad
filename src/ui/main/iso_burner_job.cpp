/*
 * Runs a burn through the burn window and records it with the IsoBurner report template. The
 * report's header fields are set and its start marked before the window opens. FinishJobReport
 * writes the ending after the window is gone. On success the job's items become the report's
 * objects. On failure there is at most one hint, built from the result code or the engine's
 * failing source; a cancel, an empty description or a job without an engine gives none.
 */
#include "ui/main/iso_burner_job.h"

#include "reports/report_info.h"
#include "ui/main/iso_creator_job.h"
#include "ui/main/job_report.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/window_texts.h"
#include "ui/popups/burn_iso_process_wnd.h"

namespace forge::ui {

namespace {

constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 200;

// The hint of a failed burn: what the user can do about the disc, or what went wrong. A cancel
// needs none.
std::string FailureHint(DiscImageEngine& engine, ResultCode result) {
  // An empty hint is dropped by the caller, so the report of a cancelled burn has no hint lines.
  if (result == CancelCode) return {};
  if (result == ResultMediaNotBlank) return MessageText("MSG0602").toStdString();
  if (result == ResultMediaNotSupported) return MessageText("MSG0603").toStdString();
  return DescribeImageFailure(engine, result);
}

}  // namespace

ResultCode RunIsoBurnerJob(CMainWnd& frame, ReportInfo& reports, const IsoBurnerJob& job) {
  reports.LoadReportTemplate(ReportTemplate::IsoBurner);
  reports.SetAction("Burn ISO File");
  reports.SetBackupType(BackupTypeName(job.fileSystem));
  reports.SetFileLocation(job.volumeLabel.toStdString());
  reports.MarkStarted();

  ResultCode result = ResultOk;
  {
    CBurnISOProcessWnd window({.engine = job.engine,
                               .recorderId = job.recorderId,
                               .closeMedia = job.closeMedia,
                               .eject = job.eject,
                               .fileSystem = job.fileSystem,
                               .volumeLabel = job.volumeLabel});
    frame.RunPopup(window, kWindowWidth, kWindowHeight);
    // The window's own result is kept unless the job never ran.
    result = window.Result();
    // A window that could not open burned nothing: that is no success.
    if (!window.JobRan()) result = ResultServiceUnavailable;
  }
  if (result == ResultOk) {
    FinishJobReport(reports, ReportTemplate::IsoBurner,
                    {true, "ISO File Burned Successfully", job.items});
  } else {
    std::vector<std::string> hints;
    // With no engine there is nothing to describe, so the failure report carries no hint.
    if (job.engine) {
      if (std::string hint = FailureHint(*job.engine, result); !hint.empty()) {
        hints.push_back(std::move(hint));
      }
    }
    FinishJobReport(reports, ReportTemplate::IsoBurner,
                    {false, "Failed to burn the ISO file", std::move(hints)});
  }
  return result;
}

}  // namespace forge::ui
