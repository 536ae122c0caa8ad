/*
 * Writes an image file through the build window and reports it with the IsoCreator template. It
 * also holds two helpers the burner job shares: the failure description and the report name of a
 * file system. The report is begun before the window opens and finished only after the window has
 * been destroyed. Success lists the job's items, and failure adds one hint when an engine is
 * present.
 */
#include "ui/main/iso_creator_job.h"

#include "reports/report_info.h"
#include "ui/main/job_report.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/window_texts.h"
#include "ui/popups/build_disc_wnd.h"

namespace forge::ui {

namespace {

constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 200;

// The hint of a failed job: what the user can do about it, or what went wrong.
std::string FailureHint(DiscImageEngine& engine, ResultCode result) {
  // A full disk and a cancel get fixed message texts; every other code is described from the
  // engine's image.
  if (result == ResultDiskFull) return MessageText("MSG0606").toStdString();
  if (result == CancelCode) return MessageText("MSG0605").toStdString();
  return DescribeImageFailure(engine, result);
}

}  // namespace

std::string DescribeImageFailure(DiscImageEngine& engine, ResultCode result) {
  // With no image, or no failed source recorded, the text is the cause alone. For example, source
  // "src/x.bin" with cause "c" gives "src/x.bin: c".
  const std::filesystem::path culprit =
      engine.Image() ? engine.Image()->LastFailedSource() : std::filesystem::path();
  const std::string cause = DescribeResult(result);
  return culprit.empty() ? cause : culprit.string() + ": " + cause;
}

const char* BackupTypeName(FileSystemChoice choice) {
  switch (choice) {
    case FileSystemChoice::Iso9660:
      return "ISO9660";
    case FileSystemChoice::Udf:
      return "ISOUDF";
    case FileSystemChoice::IsoJoliet:
      // IsoJoliet leaves the switch and takes the shared return below, as does any value outside
      // the three named ones.
      break;
  }
  return "ISO9660 JOLIET";
}

ResultCode RunIsoCreatorJob(CMainWnd& frame, ReportInfo& reports, const IsoCreatorJob& job) {
  reports.LoadReportTemplate(ReportTemplate::IsoCreator);
  reports.SetAction("Create ISO File");
  reports.SetBackupType(BackupTypeName(job.fileSystem));
  reports.SetFileLocation(job.outputPath.string());
  reports.MarkStarted();

  ResultCode result = ResultOk;
  {
    // The window gets the engine, destination and file system; the report fields above were filled
    // from the same job.
    CBuildDiscProcessWnd window(job.engine, job.outputPath, job.fileSystem);
    frame.RunPopup(window, kWindowWidth, kWindowHeight);
    result = window.Result();
    // A window that could not open wrote nothing: that is no success.
    if (!window.JobRan()) result = ResultServiceUnavailable;
  }
  if (result == ResultOk) {
    FinishJobReport(reports, ReportTemplate::IsoCreator,
                    {true, "ISO File Created Successfully", job.items});
  } else {
    std::vector<std::string> hints;
    if (job.engine) hints.push_back(FailureHint(*job.engine, result));
    FinishJobReport(reports, ReportTemplate::IsoCreator,
                    {false, "Failed to create the ISO file", std::move(hints)});
  }
  return result;
}

}  // namespace forge::ui
