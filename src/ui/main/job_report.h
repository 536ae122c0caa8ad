// The end of a job's report, the same for the jobs that end in "Completed" or "Not Completed":
// the finishing time, the state, the errors and info title, and the object lines (what was
// done when the job completed, a hint when it did not); then the report is written and opened.
#pragma once

#include <string>
#include <vector>

#include "reports/report_templates.h"

namespace forge {
class ReportInfo;
}

namespace forge::ui {

struct JobEnding {
  bool completed = false;
  std::string infoTitle;           // "ISO File Created Successfully", "Failed to burn ..."
  std::vector<std::string> lines;  // the objects when completed, else the hints (may be none)
};

void FinishJobReport(ReportInfo& reports, ReportTemplate kind, const JobEnding& ending);

}  // namespace forge::ui
