#include "ui/main/collection_page.h"

#include <sys/stat.h>

#include <QTreeView>
#include <climits>
#include <initializer_list>
#include <set>

#include "app/formatting.h"
#include "reports/report_info.h"
#include "ui/main/burner_controls.h"
#include "ui/main/collection_row.h"
#include "ui/main/file_drop.h"
#include "ui/main/iso_creator_job.h"
#include "ui/main/main_wnd.h"
#include "ui/popups/count_file_wnd.h"
#include "ui/popups/message_box.h"
#include "ui/popups/pickers.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/combo.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {

namespace {

void ShowAll(std::initializer_list<ControlUI*> controls, bool visible) {
  for (ControlUI* control : controls) {
    if (control) control->SetVisible(visible);
  }
}

constexpr int kCountWidth = 400;
constexpr int kCountHeight = 200;

const CollectionRow* RowOf(const ListUI& list, int index) {
  return dynamic_cast<const CollectionRow*>(list.RowAt(index));
}

// The item's name at the image root.
std::string RootName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A picked path as the collection keeps it: absolute, without "." or ".." and without a
// trailing separator (which would put a folder's contents, not the folder, into the image).
std::string NormalPath(const QString& picked) {
  std::string path = std::filesystem::path(picked.toStdString()).lexically_normal().string();
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

SourceItem MakeSourceItem(std::string path) {
  SourceItem item;
  item.fullPath = std::move(path);
  struct stat status{};
  if (::stat(item.fullPath.c_str(), &status) == 0) {
    item.isFolder = S_ISDIR(status.st_mode);
    if (!item.isFolder) item.size = static_cast<std::uint64_t>(status.st_size);
  }
  return item;
}

}  // namespace

CCollectionPage::CCollectionPage(CMainWnd& frame, ReportInfo& reports)
    : CMainPage(frame),
      reports_(reports),
      engine_(std::make_unique<DiscImageEngine>()),
      burner_(std::make_unique<CBurnerControls>(frame, *this, reports)) {}

CCollectionPage::~CCollectionPage() = default;

void CCollectionPage::Bind() {
  fileList_ = Find<ListUI>(u"FileList");
  btnCreateFileIso_ = Find<ButtonUI>(u"BtnCreateFileISO");
  btnBurnIso_ = Find<ButtonUI>(u"BtnBurnISO");
  lblBuildDiscTitle_ = Find(u"LblBuildDiscTitle");
  lblBurnIsoTitle_ = Find(u"LblBurnISOTitle");
  lblCurCapacity_ = Find(u"LblCurCapacity");
  lblMaxCapacity_ = Find(u"LblMaxCapacity");
  toolBar1_ = Find(u"ToolBar1");
  toolBar2_ = Find(u"ToolBar2");
  toolBar3_ = Find(u"ToolBar3");
  isoCapacity_ = Find<ProgressUI>(u"ISOCapacity");

  const std::pair<const char16_t*, void (CCollectionPage::*)()> buttons[] = {
      {u"BtnAddFile", &CCollectionPage::AddFiles},
      {u"BtnAddFolder", &CCollectionPage::AddFolder},
      {u"BtnRemoveFile", &CCollectionPage::RemoveSelected},
      {u"BtnCreateFileISO", &CCollectionPage::CreateIso},
  };
  for (const auto& [button, command] : buttons) {
    OnNotify(Find(button), notify::kClick, [this, command = command](Notification&) {
      (this->*command)();
    });
  }
  burner_->Bind();
  if (fileList_ && fileList_->View()) {
    dropTarget_ = std::make_unique<FileDropTarget>(
        *fileList_->View()->viewport(),
        [this](const std::vector<QString>& paths) { AddPaths(paths); });
  }

  const std::pair<const char16_t*, FileSystemChoice> options[] = {
      {u"OptISOT1", FileSystemChoice::IsoJoliet},
      {u"OptISOT2", FileSystemChoice::Iso9660},
      {u"OptISOT3", FileSystemChoice::Udf},
  };
  for (const auto& [option, choice] : options) {
    OnNotify(Find(option), notify::kSelectChanged, [this, choice = choice](Notification& n) {
      auto* sender = dynamic_cast<OptionUI*>(n.sender);
      if (sender && sender->IsSelected()) fileSystem_ = choice;
    });
  }
}

bool CCollectionPage::OnMenuRequest(Notification& notification) {
  if (!fileList_ || notification.sender != fileList_) return false;
  Frame().OpenMenu(QStringLiteral("Menu_Creater.xml"), fileList_, notification.point);
  return true;
}

void CCollectionPage::ShowAs(CollectionUse use) {
  use_ = use;
  if (use == CollectionUse::Creator) {
    ShowAll({lblBuildDiscTitle_, toolBar1_, toolBar3_, btnCreateFileIso_}, true);
    ShowAll({lblBurnIsoTitle_, toolBar2_, btnBurnIso_}, false);
  } else {
    ShowAll({lblBurnIsoTitle_, toolBar1_, toolBar2_, toolBar3_, btnBurnIso_}, true);
    ShowAll({lblBuildDiscTitle_, btnCreateFileIso_}, false);
  }
  RefreshCapacityDisplay();
}

void CCollectionPage::RefreshCapacityDisplay() {
  std::uint64_t limit = 0;
  if (use_ == CollectionUse::Creator) {
    limit = kCreatorMaxBytes;
  } else {
    limit = burner_->ChosenCapacity();
  }
  // Without a limit (no disc type chosen) the bar stays empty; above it, the bar is full and
  // the labels still tell the true total.
  int percent = 0;
  if (limit > 0) {
    const double share = static_cast<double>(collectedBytes_) / static_cast<double>(limit) * 100;
    percent = share >= INT_MAX ? INT_MAX : static_cast<int>(share);
  }
  if (lblCurCapacity_) {
    lblCurCapacity_->SetText(QStringLiteral("Total Size: %1").arg(QString::fromStdString(
        FormatSizeText(static_cast<std::int64_t>(collectedBytes_)))));
  }
  if (lblMaxCapacity_) {
    lblMaxCapacity_->SetText(QStringLiteral("Max Size: %1").arg(
        QString::fromStdString(FormatSizeText(static_cast<std::int64_t>(limit)))));
  }
  if (isoCapacity_) isoCapacity_->SetValue(percent);
}

std::vector<const SourceItem*> CCollectionPage::Items() const {
  std::vector<const SourceItem*> items;
  if (!fileList_) return items;
  items.reserve(static_cast<std::size_t>(fileList_->RowCount()));
  for (int i = 0; i < fileList_->RowCount(); ++i) {
    if (const CollectionRow* row = RowOf(*fileList_, i)) items.push_back(&row->Item());
  }
  return items;
}

void CCollectionPage::AddFiles() {
  FilePickRequest request;
  request.owner = &Frame();
  request.several = true;
  if (PickFiles(PickMode::Open, false, request) != PickConfirmed) return;
  AddPaths(request.chosenPaths);
}

void CCollectionPage::AddFolder() {
  FolderPickRequest request;
  request.owner = &Frame();
  if (PickFolders(request) != PickConfirmed) return;
  AddPaths(request.chosenFolders);
}

void CCollectionPage::AddPaths(const std::vector<QString>& paths) {
  if (!fileList_) return;
  // A path already in the list (or twice in this pick) would be one item of the image behind
  // two rows: the second is left out.
  std::set<std::string> known;
  // Each row is one name at the top of the image. A second folder of a taken name would be
  // merged into the first one's folder, and removing either row would take both away; a file
  // cannot share a name at all. An item whose name is taken is refused.
  std::set<std::string> rootNames;
  for (const SourceItem* item : Items()) {
    known.insert(item->fullPath);
    rootNames.insert(RootName(item->fullPath));
  }
  std::vector<SourceItem> items;
  bool nameTaken = false;
  for (const QString& picked : paths) {
    std::string path = NormalPath(picked);
    if (path.empty() || !known.insert(path).second) continue;
    SourceItem item = MakeSourceItem(std::move(path));
    if (!rootNames.insert(RootName(item.fullPath)).second) {
      nameTaken = true;
      continue;
    }
    items.push_back(std::move(item));
  }
  if (items.empty()) {
    if (nameTaken) ShowAddWarning();
    return;
  }

  int code = 0;
  std::vector<ResultCode> results;
  {
    CCountFileProcessWnd count(items, engine_.get());
    code = Frame().RunPopup(count, kCountWidth, kCountHeight);
    results = count.ItemResults();
  }
  // A window that could not open added nothing.
  results.resize(items.size(), ResultServiceUnavailable);

  // Rows for what is now in the image: every item that went in, and a folder cut short by a
  // cancel with the files it got so far. An item that failed gets no row, so that the list,
  // the image and the total keep telling the same collection.
  std::vector<std::unique_ptr<ListRow>> rows;
  std::uint64_t added = 0;
  bool anyFailed = nameTaken;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ResultCode result = results[i];
    SourceItem& item = items[i];
    const bool inImage = result == ResultOk || (result == CancelCode && item.isFolder);
    if (!inImage) {
      if (result != CancelCode) anyFailed = true;
      // A folder that failed part of the way leaves what it added; it goes again. Its name is
      // its own: no other row shares it.
      if (item.isFolder && result != CancelCode) engine_->RemoveItemFromImage(item);
      continue;
    }
    added += item.size;
    rows.push_back(std::make_unique<CollectionRow>(std::move(item)));
  }
  // The window's code tells only how the last item ended; an earlier item that failed has no
  // row either, and the user is told the same.
  if (code == PopupFailed || anyFailed) ShowAddWarning();
  collectedBytes_ += added;
  fileList_->AddRows(std::move(rows));
  RefreshCapacityDisplay();
}

void CCollectionPage::ShowAddWarning() {
  Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Warning.xml"),
                      QString::fromUtf16(kTitleWarning), "MSG0209", 400, 160);
}

void CCollectionPage::RemoveSelected() {
  if (!fileList_) return;
  const std::vector<int> selected = fileList_->SelectedIndexes();
  if (selected.empty()) return;
  for (const int index : selected) {
    const CollectionRow* row = RowOf(*fileList_, index);
    if (!row) continue;
    engine_->RemoveItemFromImage(row->Item());
    // The total is the sum of the rows, so it never goes below zero.
    collectedBytes_ -= std::min(collectedBytes_, row->Item().size);
  }
  fileList_->RemoveRows(selected);
  RefreshCapacityDisplay();
}

void CCollectionPage::CreateIso() {
  if (!fileList_ || fileList_->RowCount() == 0) {
    Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Information.xml"),
                        QString::fromUtf16(kTitleInformation), "MSG0203", 300, 170);
    return;
  }
  if (collectedBytes_ > kCreatorMaxBytes) {
    Frame().ShowMessage(QStringLiteral("xml\\MessageBox_Warning.xml"),
                        QString::fromUtf16(kTitleWarning), "MSG0207", 400, 170);
    return;
  }
  FilePickRequest request;
  request.owner = &Frame();
  if (PickFiles(PickMode::Save, true, request) != PickConfirmed) return;
  RunCreateIsoJob(request.path.toStdString());
}

void CCollectionPage::RunCreateIsoJob(const std::filesystem::path& outputPath) {
  if (!fileList_ || fileList_->RowCount() == 0) return;
  IsoCreatorJob job;
  job.engine = engine_.get();
  job.outputPath = outputPath;
  job.fileSystem = fileSystem_;
  for (const SourceItem* item : Items()) job.items.push_back(item->fullPath);
  RunIsoCreatorJob(Frame(), reports_, job);
}

}  // namespace forge::ui
