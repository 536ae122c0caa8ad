/*
 * Runs the extractor tab: a folder tree of the loaded image ("FileTree") and the entries of the
 * tree's selected folder ("ExtractFileList"). Every listing of a folder in the image runs modally
 * in a CExtractISOProcessWnd, which fills ArchiveEntry records and shares listingBuffer_ across
 * calls. OpenImage empties both controls and adds a top node whose user data is the image path,
 * which ImagePath and Extract later read back. Subfolders are fetched on a node's first expand,
 * and selecting a node lists its entries again. The filling_ flag keeps the page's own tree
 * changes from starting listings through the select and expand notifications.
 */
#include "ui/main/extractor_page.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "app/formatting.h"
#include "app/paths.h"
#include "extraction/archiver_bridge.h"
#include "platform/shell_open.h"
#include "reports/report_info.h"
#include "ui/controls/file_type.h"
#include "ui/main/file_drop.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/window_texts.h"
#include "ui/popups/extract_iso_process_wnd.h"
#include "ui/popups/message_box.h"
#include "ui/popups/pickers.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/list.h"

namespace forge::ui {
namespace {

constexpr int kJobWidth = 350;
constexpr int kJobHeight = 200;

// Columns of "ExtractFileList".
enum Column { kName = 0, kSize = 1, kType = 2, kTime = 3 };

std::string ToPathText(const QString& text) { return text.toStdString(); }

// A drop the page opens: one ".iso" file.
bool IsOneImage(const std::vector<QString>& paths) {
  // Exactly one path, ending in ".iso" in any letter case, that is a regular file; a drop of two
  // images, or of a folder named "x.iso", is refused. The drop handler below reads only
  // paths.front().
  return paths.size() == 1 && paths.front().endsWith(QStringLiteral(".iso"), Qt::CaseInsensitive) &&
         QFileInfo(paths.front()).isFile();
}

}  // namespace

CExtractorPage::CExtractorPage(CMainWnd& frame, ReportInfo& reports)
    : CMainPage(frame), reports_(reports) {}

CExtractorPage::~CExtractorPage() = default;

void CExtractorPage::Bind() {
  fileTree_ = Find<CFileTreeUI>(u"FileTree");
  extractFileList_ = Find<ListUI>(u"ExtractFileList");
  btnLoadIso_ = Find<ButtonUI>(u"BtnLoadISO");
  btnExtractIso_ = Find<ButtonUI>(u"BtnExtractISO");

  OnNotify(btnLoadIso_, notify::kClick, [this](Notification&) { LoadImage(); });
  // An lParam of 1 runs Extract as from the tree's menu, which ignores the rows selected in the
  // list.
  OnNotify(btnExtractIso_, notify::kClick,
           [this](Notification& notification) { Extract(notification.lParam == 1); });
  OnNotify(fileTree_, notify::kItemSelect, [this](Notification&) {
    if (!filling_) ListSelectedFolder();
  });
  OnNotify(fileTree_, kItemExpand, [this](Notification& notification) {
    if (!filling_) OnItemExpand(notification);
  });

  // The page's own area (the tab it fills) takes dropped images.
  QWidget* page = fileTree_;
  // Climbs from the tree to the widget whose parent is a TabLayoutUI. If no such ancestor exists,
  // the loop stops at a widget without a parent, and no drop target is made.
  while (page && page->parentWidget() &&
         !dynamic_cast<TabLayoutUI*>(page->parentWidget())) {
    page = page->parentWidget();
  }
  if (page && page->parentWidget()) {
    dropTarget_ = std::make_unique<FileDropTarget>(
        *page, [this](const std::vector<QString>& paths) { OpenImage(paths.front()); },
        IsOneImage);
  }
}

bool CExtractorPage::OnMenuRequest(Notification& notification) {
  ControlUI* sender = notification.sender;
  // Any other sender returns false, and no menu opens.
  if (!sender || (sender != fileTree_ && sender != extractFileList_)) return false;
  Frame().OpenMenu(QStringLiteral("Menu_Extractor.xml"), sender, notification.point);
  return true;
}

// Empty before any image is loaded, or after one that listed nothing; ListSelectedFolder and
// OnItemExpand then do nothing.
QString CExtractorPage::ImagePath() const {
  const CListExUI::Node* top = fileTree_ ? fileTree_->TopNode() : nullptr;
  return top && top->Row() ? top->Row()->UserData() : QString();
}

void CExtractorPage::LoadImage() {
  FilePickRequest request;
  request.owner = &Frame();
  if (PickFiles(PickMode::Open, true, request) != PickConfirmed || request.chosenPaths.empty()) {
    return;
  }
  OpenImage(request.chosenPaths.front());
}

ResultCode CExtractorPage::ListFolderOfImage(const QString& image, const QString& prefix,
                                             std::vector<ArchiveEntry>& entries) {
  CExtractISOProcessWnd window;
  window.SetListJob(ToPathText(image), ToPathText(prefix), listingBuffer_, entries);
  // The window's close code tells nothing more than its result.
  Frame().RunPopup(window, kJobWidth, kJobHeight);
  return window.Result();
}

bool CExtractorPage::OpenImage(const QString& image) {
  if (!fileTree_ || !extractFileList_) return false;
  // Both controls are emptied before the new listing, so a failed open also drops the image shown
  // before. filling_ keeps the selection changes caused by the removal from starting a listing.
  listingBuffer_.listed = false;
  filling_ = true;
  fileTree_->RemoveAllRows();
  extractFileList_->RemoveAllRows();
  filling_ = false;

  std::vector<ArchiveEntry> entries;
  const ResultCode result = ListFolderOfImage(image, QStringLiteral("/"), entries);
  // A listing that failed but returned entries is still shown as far as it got, and OpenImage then
  // returns false.
  if (result != ResultOk) {
    // A listing cancelled before it began needs no explanation.
    if (result != CancelCode) {
      ShowListingFailure(result, DescribeArchiverFailure(result, listingBuffer_));
    }
    // Nothing listed: the file is not kept as the loaded image.
    if (entries.empty()) {
      listingBuffer_.listed = false;
      return false;
    }
  }

  filling_ = true;
  // The top node shows the image's file title and carries the full image path as its user data.
  CListExUI::Node* top = fileTree_->AddFolderNode(
      nullptr, QString::fromStdString(GetFileTitleOfPath(ToPathText(image))), image);
  if (top) {
    AddSubFolders(top, entries);
    fileTree_->SetChildVisibility(top, true);
    // Selected under filling_, so no second listing of the root starts; FillEntryList below shows
    // the root's entries directly.
    fileTree_->SelectRow(fileTree_->IndexOf(top->Row()), false);
  }
  filling_ = false;
  FillEntryList(entries);
  return result == ResultOk;
}

void CExtractorPage::ShowListingFailure(ResultCode result, const std::string& cause) {
  // A file that is not a disc image gets MSG0404 alone; any other failure gets MSG0405 with the
  // cause in parentheses when there is one.
  const char* key = result == ResultNotDiscImage ? "MSG0404" : "MSG0405";
  QString text = MessageText(key);
  if (result != ResultNotDiscImage && !cause.empty()) {
    text += QStringLiteral("\n(") + QString::fromStdString(cause) + QStringLiteral(")");
  }
  ShowMessageBox(&Frame(), QStringLiteral("xml\\MessageBox_Warning.xml"),
                 QString::fromUtf16(kTitleWarning), text, 380, 190);
}

void CExtractorPage::ListSelectedFolder() {
  CListExUI::Node* node = fileTree_->SelectedNode();
  const QString image = ImagePath();
  if (!node || image.isEmpty()) return;
  std::vector<ArchiveEntry> entries;
  // The result is not checked: a failed listing shows whatever entries came back, possibly none,
  // with no message.
  ListFolderOfImage(image, CFileTreeUI::NodePath(node), entries);
  FillEntryList(entries);
}

void CExtractorPage::OnItemExpand(Notification& notification) {
  CListExUI::Node* node = CFileTreeUI::NodeOf(notification.row);
  // A wParam of 1 is the only case handled, and only for a node not fetched yet. AddSubFolders
  // marks the node fetched even when its listing failed, so later expands do not list it again.
  if (notification.wParam != 1 || !node || fileTree_->IsFetched(node)) return;
  const QString image = ImagePath();
  if (image.isEmpty()) return;
  std::vector<ArchiveEntry> entries;
  ListFolderOfImage(image, CFileTreeUI::NodePath(node), entries);
  // The node may have gone meanwhile only with the whole tree, which a modal window prevents.
  filling_ = true;
  AddSubFolders(node, entries);
  filling_ = false;
}

void CExtractorPage::AddSubFolders(CListExUI::Node* node, const std::vector<ArchiveEntry>& entries) {
  for (const auto& entry : entries) {
    // Only folders become tree nodes; files appear only in the entry list.
    if (entry.isFolder) fileTree_->AddFolderNode(node, QString::fromStdString(entry.name));
  }
  fileTree_->SetFetched(node);
}

void CExtractorPage::FillEntryList(const std::vector<ArchiveEntry>& entries) {
  extractFileList_->RemoveAllRows();
  std::vector<std::unique_ptr<ListRow>> rows;
  rows.reserve(entries.size());
  for (const auto& entry : entries) {
    const QString name = QString::fromStdString(entry.name);
    auto row = std::make_unique<ListRow>();
    row->SetText(kName, name);
    row->SetIcon(FileTypeIcon(name, entry.isFolder));
    row->SetText(kSize, QString::fromStdString(FormatSizeText(entry.size)));
    row->SetText(kType, FileTypeName(name, entry.isFolder));
    row->SetText(kTime, QString::fromStdString(entry.modified));
    // The user data is the entry's bare name, which Extract joins to the folder path; a tag of 1
    // marks a folder.
    row->SetUserData(name);
    row->SetTag(entry.isFolder ? 1 : 0);
    rows.push_back(std::move(row));
  }
  extractFileList_->AddRows(std::move(rows));
}

void CExtractorPage::Extract(bool fromTreeMenu) {
  if (!extractFileList_ || !fileTree_) return;
  if (extractFileList_->RowCount() == 0) {
    Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Information.xml"),
                        QString::fromUtf16(kTitleInformation), "MSG0206", 300, 170);
    return;
  }
  CListExUI::Node* top = fileTree_->TopNode();
  if (!top || !top->Row()) return;
  const QString image = top->Row()->UserData();

  FolderPickRequest request;
  request.owner = &Frame();
  if (PickFolders(request) != PickConfirmed || request.path.isEmpty()) return;
  const std::filesystem::path destination = ToPathText(request.path);

  reports_.LoadReportTemplate(ReportTemplate::IsoExtractor);
  reports_.SetAction("Extract ISO File");
  reports_.SetBackupType("");

  CListExUI::Node* node = fileTree_->SelectedNode();
  if (!node) node = top;
  // At the top node the folder is empty, so a row's name is a path at the image root. With a
  // folder path of "/docs/", a row "a.txt" becomes "/docs/a.txt".
  const QString folder = node == top ? QString() : CFileTreeUI::NodePath(node);
  std::vector<std::string> selection;
  const std::vector<int> selectedRows =
      fromTreeMenu ? std::vector<int>{} : extractFileList_->SelectedIndexes();
  for (const int index : selectedRows) {
    if (const ListRow* row = extractFileList_->RowAt(index)) {
      selection.push_back(ToPathText(folder + row->UserData()));
    }
  }
  // When no rows are taken below the top, the selected folder itself is extracted, without its
  // last character ("/docs/" gives "/docs"). At the top, the selection stays empty and the whole
  // image is extracted, with the image path as the report's object.
  if (selectedRows.empty() && folder.size() > 1) selection.push_back(ToPathText(folder.chopped(1)));

  // "All" needs the top node together with either no rows selected or every row selected.
  const bool everyRow = selectedRows.empty() ||
                        static_cast<int>(selectedRows.size()) == extractFileList_->RowCount();
  reports_.SetBackupType(node == top && everyRow ? "All" : "Partial");
  reports_.ClearObjects();
  if (selection.empty()) {
    reports_.AddObject(ToPathText(image));
  } else {
    for (const auto& path : selection) reports_.AddObject(path);
  }
  reports_.SetFileLocation(destination.string());

  CExtractISOProcessWnd window;
  window.SetExtractJob(ToPathText(image), std::move(selection), destination);
  reports_.MarkStarted();
  const int code = Frame().RunPopup(window, kJobWidth, kJobHeight);
  reports_.MarkFinished();
  // Kept whatever the outcome, so OpenDestinationFolder also opens the folder of a failed
  // extraction.
  lastDestination_ = destination;

  // Any other end reports "Not Completed", with the window's failure text or "Error", followed by
  // the paths that failed; for example "Error; not extracted: /a /b".
  if (code == PopupDone && window.Result() == ResultOk) {
    reports_.SetState("Completed");
    reports_.SetErrors("None");
  } else {
    reports_.SetState("Not Completed");
    std::string errors = window.FailureText().empty() ? "Error" : window.FailureText();
    if (!window.FailedPaths().empty()) {
      errors += "; not extracted:";
      for (const auto& path : window.FailedPaths()) errors += " " + path;
    }
    reports_.SetErrors(errors);
  }
  reports_.WriteReport(ReportTemplate::IsoExtractor);
}

void CExtractorPage::OpenDestinationFolder() {
  // Before any extraction there is no folder to open, so MSG0406 is shown instead.
  if (lastDestination_.empty()) {
    Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Information.xml"),
                        QString::fromUtf16(kTitleInformation), "MSG0406", 300, 170);
    return;
  }
  GetShellOpener().Open(lastDestination_.string());
}

}  // namespace forge::ui
