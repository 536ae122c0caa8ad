/*
 * Writes the ending shared by job reports. The state, errors and object title are chosen by
 * completed, and the lines replace any earlier objects before the report is written.
 */
#include "ui/main/job_report.h"

#include "reports/report_info.h"

namespace forge::ui {

void FinishJobReport(ReportInfo& reports, ReportTemplate kind, const JobEnding& ending) {
  reports.MarkFinished();
  reports.ClearObjects();
  reports.SetState(ending.completed ? "Completed" : "Not Completed");
  reports.SetErrors(ending.completed ? "None" : "Error");
  reports.SetInfoTitle(ending.infoTitle);
  reports.SetObjectTitle(ending.completed ? "Object" : "Hint");
  for (const std::string& line : ending.lines) reports.AddObject(line);
  reports.WriteReport(kind);
}

}  // namespace forge::ui
