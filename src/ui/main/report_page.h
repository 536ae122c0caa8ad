// CReportPage, the Report page (tab 4): the reports of earlier jobs, newest last as the report
// record lists them; a double click opens one, "BtnExportReport" copies the selected one into a
// folder, "BtnEmptyReport" deletes them all at once without asking.
#pragma once

#include "ui/main/main_page.h"

namespace forge {
class ReportInfo;
}

namespace forge::ui {

class ListUI;

class CReportPage : public CMainPage {
 public:
  // `reports`: the record whose reports the page lists; not owned.
  CReportPage(CMainWnd& frame, ReportInfo& reports) : CMainPage(frame), reports_(reports) {}

  void Bind() override;
  bool OnListItemDbClick(Notification& notification) override;

  // Lists the report record's files again (at first show and whenever the page is chosen).
  void FillReportList();

 private:
  void OnEmptyReports();
  void OnExportReport();

  ReportInfo& reports_;
  ListUI* reportList_ = nullptr;
};

}  // namespace forge::ui
