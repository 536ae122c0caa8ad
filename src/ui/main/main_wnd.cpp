/*
 * Builds and drives the main window. It owns the four pages, binds the frame's own controls and
 * then each page's, and routes notifications, menu commands and device changes to them. Menu and
 * double-click notifications are offered to the pages in a fixed order until one takes them. The
 * first show runs the welcome popup, picks a welcome panel, loads the language texts and fills the
 * pages; only then is an image opened that was requested earlier and held in pendingImage_.
 * Seconds from a replaceable clock seed the draws that pick the panel and share links.
 */
#include "ui/main/main_wnd.h"

#include <QKeyEvent>
#include <chrono>
#include <random>
#include <utility>

#include "app/language_table.h"
#include "ui/controls/disk_list.h"
#include "ui/controls/file_tree.h"
#include "ui/main/byte_backup_page.h"
#include "ui/main/burner_controls.h"
#include "ui/main/collection_page.h"
#include "ui/main/extractor_page.h"
#include "ui/main/report_page.h"
#include "ui/main/share_links.h"
#include "ui/popups/help_pages.h"
#include "ui/popups/message_box.h"
#include "ui/popups/popup_wnd.h"
#include "ui/popups/welcome_wnd.h"
#include "ui/popups/window_texts.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/quit.h"

namespace forge::ui {

namespace {

bool IsType(const Notification& notification, const char16_t* type) {
  return notification.type == QString::fromUtf16(type);
}

}  // namespace

// A fresh generator is built on each call, so equal seeds always give equal numbers; two draws
// within the same second of NowSeconds match.
std::uint32_t DrawNumber(std::int64_t seed) {
  std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(seed));
  return static_cast<std::uint32_t>(generator());
}

// The pages are built before the layout loads, and all of them share the one report record.
CMainWnd::CMainWnd(ReportInfo& reports)
    : byteBackupPage_(std::make_unique<CByteBackupPage>(*this, reports)),
      extractorPage_(std::make_unique<CExtractorPage>(*this, reports)),
      collectionPage_(std::make_unique<CCollectionPage>(*this, reports)),
      reportPage_(std::make_unique<CReportPage>(*this, reports)) {
  setWindowTitle(QString::fromUtf16(kMainWindowTitle));
  shareLinks_ = MakeShareLinks();
}

CMainWnd::~CMainWnd() = default;

// This order is the order in which Notify offers menus and double clicks to the pages.
std::vector<CMainPage*> CMainWnd::Pages() const {
  return {byteBackupPage_.get(), extractorPage_.get(), collectionPage_.get(), reportPage_.get()};
}

FileSystemChoice CMainWnd::FileSystem() const { return collectionPage_->FileSystem(); }

std::int64_t CMainWnd::NowSeconds() const {
  // When secondsClock_ is set it replaces the system clock, which makes the draws repeatable.
  if (secondsClock_) return secondsClock_();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Only these two layout element names get custom classes; null is returned for every other name.
ControlUI* CMainWnd::CreateControl(const QString& elementName) {
  if (elementName == u"DiskList") return new CDiskListUI();
  if (elementName == u"FileTree") return new CFileTreeUI();
  return nullptr;
}

void CMainWnd::InitWindow() {
  // The frame's controls are found before the pages bind, and this runs once the layout's controls
  // exist.
  BindFrame();
  for (CMainPage* page : Pages()) page->Bind();
}

void CMainWnd::BindFrame() {
  tabPage_ = FindControl<TabLayoutUI>(QStringLiteral("TabPage"));
  lblLogo_ = FindControl(QStringLiteral("LblLogo"));
  btnAdUrl_ = FindControl(QStringLiteral("BtnADUrl"));
  pageShare_ = FindControl(QStringLiteral("PageShare"));
  pageAd_ = FindControl(QStringLiteral("PageAD"));

  const auto onClick = [](ControlUI* control, std::function<void()> action) {
    // A null control gets no handler, so a button missing from the layout is skipped.
    if (control) control->OnNotify(notify::kClick, [action](Notification&) { action(); });
  };
  ControlUI* help = FindControl(QStringLiteral("BtnHelp"));
  onClick(help, [this, help] { OnHelp(help); });
  onClick(btnAdUrl_, [this] { OnAdvert(); });
  // The bool picks a random link on each click for twitter and facebook; google and youtube always
  // open their first link.
  const std::pair<const char*, std::pair<const char*, bool>> shareButtons[] = {
      {"BtnGoogle", {"google", false}},
      {"BtnYoutube", {"youtube", false}},
      {"BtnTwitter", {"twitter", true}},
      {"BtnFacebook", {"facebook", true}},
  };
  for (const auto& [button, link] : shareButtons) {
    // Copied out so each lambda holds its own service name after the loop moves on.
    const std::string service = link.first;
    const bool randomLink = link.second;
    onClick(FindControl(QString::fromUtf8(button)),
            [this, service, randomLink] { OpenShareLink(service, randomLink); });
  }
}

void CMainWnd::Notify(Notification& notification) {
  // Each type goes to exactly one branch. A menu or double click that no page takes ends here, and
  // only the remaining types reach the base skin window.
  if (IsType(notification, notify::kWindowInit)) {
    OnFirstShow();
  } else if (IsType(notification, notify::kSelectChanged)) {
    OnSelectChanged(notification);
  } else if (IsType(notification, notify::kMenu)) {
    for (CMainPage* page : Pages()) {
      if (page->OnMenuRequest(notification)) return;
    }
  } else if (IsType(notification, notify::kListItemDbClick)) {
    for (CMainPage* page : Pages()) {
      if (page->OnListItemDbClick(notification)) return;
    }
  } else {
    SkinWindow::Notify(notification);
  }
}

void CMainWnd::OpenMenu(const QString& layoutFile, ControlUI* sender, QPoint point) {
  auto* menu = new CMenuWindow(this);
  menu->SetSender(sender);
  // The point arrives in this window's coordinates and is mapped to screen coordinates for the
  // menu.
  menu->Open(layoutFile, mapToGlobal(point));
}

void CMainWnd::OnFirstShow() {
  // The window stays hidden while the modal welcome popup runs, and is shown again once the panel
  // is chosen.
  hide();
  {
    CWelComeWnd welcome;
    RunPopup(welcome, 576, 366);
  }
  ChooseWelcomePanel();
  ShowWindow(true);
  setFocus();
  collectionPage_->SetFileSystem(FileSystemChoice::IsoJoliet);
  // Set here for later message boxes; ShowMessage also fetches it if a box comes first.
  messages_ = &LanguageTable::Instance().GetSection("Messages");
  ApplyLanguageTexts(*this, "MainWnd");
  reportPage_->FillReportList();
  byteBackupPage_->FillDiskList(DiskFillMode::Full);
  collectionPage_->Burner().OnFirstShow();
  // This must be set before the pending image is opened, or OpenImage would just store it again;
  // std::exchange empties pendingImage_ in the same step.
  firstShowDone_ = true;
  if (!pendingImage_.isEmpty()) OpenImage(std::exchange(pendingImage_, QString()));
}

void CMainWnd::OpenImage(const QString& image) {
  // Before the first show the pages are not filled yet, so the image waits; a later request
  // replaces an earlier one.
  if (!firstShowDone_) {
    pendingImage_ = image;
    return;
  }
  // As a click on the navigation would: the option, the logo and the page follow.
  if (auto* option = FindControl<OptionUI>(QStringLiteral("OptExtractor"))) {
    if (!option->IsSelected()) option->Selected(true);
  }
  // The mode check skips re-selecting the tab and logo when the extractor page is already shown.
  if (pageMode_ != PageMode::Extractor) ShowToolPage(PageMode::Extractor, PageTab::Extractor);
  extractorPage_->OpenImage(image);
}

void CMainWnd::ChooseWelcomePanel() {
  // An even draw shows the advert panel, pointing its button at the user guide page; an odd draw
  // shows the sharing panel.
  const bool advert = DrawNumber(NowSeconds()) % 2 == 0;
  if (advert && btnAdUrl_) btnAdUrl_->SetUserData(QString::fromStdString(UserGuidePage().string()));
  if (pageShare_) pageShare_->SetVisible(!advert);
  if (pageAd_) pageAd_->SetVisible(advert);
  pageMode_ = PageMode::Welcome;
  if (lblLogo_) lblLogo_->SetBkImage(QString::fromUtf16(kLogoWelcome));
  if (tabPage_) tabPage_->SelectItem(static_cast<int>(PageTab::Welcome));
}

void CMainWnd::OnSelectChanged(Notification& notification) {
  auto* option = dynamic_cast<OptionUI*>(notification.sender);
  // An option of a group that was just left sends the notification too.
  if (!option || !option->IsSelected()) return;
  const QString name = option->Name();
  if (name == u"OptByteBackup") {
    ShowToolPage(PageMode::ByteBackup, PageTab::ByteBackup);
  } else if (name == u"OptExtractor") {
    ShowToolPage(PageMode::Extractor, PageTab::Extractor);
  } else if (name == u"OptCreator") {
    // Creator and Burner share one tab; ShowAs switches the collection page between its two uses.
    ShowToolPage(PageMode::Creator, PageTab::CreatorBurner);
    collectionPage_->ShowAs(CollectionUse::Creator);
  } else if (name == u"OptBurner") {
    ShowToolPage(PageMode::Burner, PageTab::CreatorBurner);
    collectionPage_->ShowAs(CollectionUse::Burner);
  } else if (name == u"OptReport") {
    // The report list is refilled each time it is shown, and pageMode_ is left as it was.
    ShowReportPage();
  }
}

void CMainWnd::ShowToolPage(PageMode mode, PageTab tab) {
  pageMode_ = mode;
  if (lblLogo_) lblLogo_->SetBkImage(QString::fromUtf16(kLogoTools));
  if (tabPage_) tabPage_->SelectItem(static_cast<int>(tab));
}

void CMainWnd::ShowReportPage() {
  reportPage_->FillReportList();
  if (lblLogo_) lblLogo_->SetBkImage(QString::fromUtf16(kLogoTools));
  if (tabPage_) tabPage_->SelectItem(static_cast<int>(PageTab::Report));
}

void CMainWnd::OnMenuCommand(MenuCommand command, std::int64_t wParam, std::int64_t lParam) {
  // Every command except OpenFolder becomes a click on the matching button, so the menu runs the
  // same handler the button does.
  const char16_t* buttonName = nullptr;
  switch (command) {
    case MenuCommand::AddFiles:
      buttonName = u"BtnAddFile";
      break;
    case MenuCommand::AddFolder:
      buttonName = u"BtnAddFolder";
      break;
    case MenuCommand::Remove:
      buttonName = u"BtnRemoveFile";
      break;
    case MenuCommand::LoadImage:
      buttonName = u"BtnLoadISO";
      break;
    case MenuCommand::Extract:
      buttonName = u"BtnExtractISO";
      break;
    case MenuCommand::OpenFolder:
      extractorPage_->OpenDestinationFolder();
      return;
  }
  ControlUI* button = buttonName ? FindControl(QString::fromUtf16(buttonName)) : nullptr;
  // If the layout has no such button, the command does nothing.
  if (!button) return;
  // Only the extract command carries parameters on to the click.
  if (command != MenuCommand::Extract) wParam = lParam = 0;
  SendNotify(button, QString::fromUtf16(notify::kClick), wParam, lParam);
}

void CMainWnd::OnDeviceChange(DeviceChangeKind kind) {
  byteBackupPage_->OnDeviceChange(kind);
  collectionPage_->Burner().OnDeviceChange();
}

bool CMainWnd::FilterKey(QKeyEvent&) {
  // Escape and Return go on to the focused control; neither ever closes the window.
  return false;
}

QStringList CMainWnd::CaptionBlockingClasses() const {
  return {QStringLiteral("ButtonUI"), QStringLiteral("OptionUI"), QStringLiteral("TextUI"),
          QStringLiteral("EditUI"), QStringLiteral("CheckBoxUI")};
}

HitArea CMainWnd::HitTest(QPoint clientPoint) const {
  // The size stays that of the layout: no edge resizes the window.
  return CaptionHitTest(clientPoint);
}

// Closing the main window ends the application with exit code 0.
void CMainWnd::OnFinalMessage() { RequestQuit(0); }

int CMainWnd::ShowMessage(const QString& layoutFile, const QString& title, const std::string& key,
                          int width, int height) {
  // The Messages section is fetched lazily here as well, for a box shown before OnFirstShow has
  // set it.
  if (!messages_) messages_ = &LanguageTable::Instance().GetSection("Messages");
  return ShowMessageBox(this, layoutFile, title, QString::fromStdString(messages_->LookupText(key)),
                        width, height);
}

int CMainWnd::RunPopup(CPopUpWnd& popup, int width, int height) {
  // Zero when the popup could not be created; otherwise the result of its modal loop.
  if (!popup.CreatePopup(this, width, height)) return 0;
  return popup.RunModal();
}

}  // namespace forge::ui
