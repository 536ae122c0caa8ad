/*
 * Fills and acts on the Report page's list. Bind finds the list and ties the two buttons.
 * FillReportList rebuilds the rows from the report record, and each row carries its file's full
 * path as user data. The double click opens that path through the shell opener, and the export
 * copies it. Emptying deletes the record's files and clears the rows without a refill.
 */
#include "ui/main/report_page.h"

#include <filesystem>
#include <system_error>

#include "app/formatting.h"
#include "reports/report_info.h"
#include "platform/shell_open.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/message_box.h"
#include "ui/popups/pickers.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/list.h"

namespace forge::ui {

namespace {

// The report's time for the list; empty when the file has gone since the report was listed.
QString ModifiedText(const std::filesystem::path& path) {
  // The non-throwing overload is used, so a report deleted outside the program leaves its time
  // column empty instead of ending the fill.
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  return QString::fromStdString(FormatFileTimeText(time));
}

}  // namespace

void CReportPage::Bind() {
  reportList_ = Find<ListUI>(u"ReportList");
  OnNotify(Find(u"BtnEmptyReport"), notify::kClick, [this](Notification&) { OnEmptyReports(); });
  OnNotify(Find(u"BtnExportReport"), notify::kClick, [this](Notification&) { OnExportReport(); });
}

void CReportPage::FillReportList() {
  if (!reportList_) return;
  // Rows are rebuilt from scratch, so a refill never lists a report twice.
  reportList_->RemoveAllRows();
  for (const auto& path : reports_.ReportFiles()) {
    auto row = std::make_unique<ListRow>();
    row->SetText(0, QString::fromStdString(path.filename().string()));
    row->SetText(1, ModifiedText(path));
    row->SetUserData(QString::fromStdString(path.string()));
    reportList_->AddRow(std::move(row));
  }
}

bool CReportPage::OnListItemDbClick(Notification& notification) {
  // Only double clicks on a row of this page's own list are handled. False means the page left the
  // notification alone.
  if (!reportList_ || !notification.row || notification.row->Owner() != reportList_) return false;
  GetShellOpener().Open(notification.row->UserData().toStdString());
  return true;
}

void CReportPage::OnEmptyReports() {
  reports_.DeleteAllReports();
  if (reportList_) reportList_->RemoveAllRows();
}

void CReportPage::OnExportReport() {
  const int selected = reportList_ ? reportList_->SelectedIndex() : -1;
  // No selection (index -1) or an empty list shows MSG0601 and stops before any folder is asked
  // for.
  if (selected < 0 || reportList_->RowCount() == 0) {
    Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Information.xml"),
                        QString::fromUtf16(kTitleInformation), "MSG0601", 300, 170);
    return;
  }
  FolderPickRequest request;
  request.owner = &Frame();
  if (PickFolders(request) != PickConfirmed) return;
  // The export keeps the report's file name inside the chosen folder and replaces a file of that
  // name there.
  const std::filesystem::path source = reportList_->RowAt(selected)->UserData().toStdString();
  const std::filesystem::path destination =
      std::filesystem::path(request.path.toStdString()) / source.filename();
  // Like the rest of the page, the copy tells nothing; a copy onto the report itself is
  // refused by the library rather than emptying it.
  std::error_code error;
  std::filesystem::copy_file(source, destination,
                             std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace forge::ui
