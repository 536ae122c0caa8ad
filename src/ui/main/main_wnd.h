// CMainWnd, the program's only top-level window ("Norvessa Image Forge", 1000 x 650, from
// "xml\skin.xml"): a header with the logo and the Help button, a navigation column of options
// and the pages in the tab layout "TabPage":
//   tab 0 welcome, 1 Byte Backup, 2 ISO Extractor, 3 ISO Creator and ISO Burner, 4 Report.
//
// The window is the frame: it owns one object per page (CByteBackupPage, CExtractorPage,
// CCollectionPage for the Creator and the Burner, CReportPage), shows the page the navigation
// chooses, and hands each page the notifications, menu commands and device changes that
// concern it. The welcome page, the Help menu, the sharing buttons and the advert belong to the
// frame.
//
// Life of the window:
//   constructor     the pages and the share links; nothing is shown.
//   Create          loads the layout; InitWindow lets each page bind its controls.
//   "windowinit"    (first show) hides the window, runs the welcome window, picks the welcome
//                   page's panel (sharing buttons or advert, one in two), shows the window
//                   again, takes the "Messages" section, puts the "MainWnd" texts on the
//                   controls and fills the report list.
//   closing         "closebtn" or a close from the desktop ends the window, and its end asks
//                   the application's event loop to end with 0.
//
// Navigation: the options OptByteBackup, OptExtractor, OptCreator and OptBurner set the page
// mode, the logo picture and the tab; OptCreator and OptBurner share tab 3 and differ only in
// the controls shown. OptReport shows the Report page without changing the page mode.
//
// Escape and Return never close the window; they go to the focused control. A press in the
// top 90 pixels drags the window unless it lands on a button, option, text, edit or check box;
// the window cannot be resized by its edges.
//
// Other windows talk to it through OnMenuCommand (the popup menus: a command is a click on the
// page button it stands for, also when that page is not shown) and OnDeviceChange (the device
// layer: a disk came or went).
//
// Ownership: the entry owns the window; the window owns its pages and its controls. The report
// record is not owned. UI thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/disc_image_engine.h"
#include "platform/device_monitor.h"
#include "ui/popups/menu_wnd.h"
#include "ui/toolkit/skin_window.h"

namespace forge {
class LanguageSection;
class ReportInfo;
}  // namespace forge

namespace forge::ui {

class CByteBackupPage;
class CCollectionPage;
class CExtractorPage;
class CMainPage;
class CPopUpWnd;
class CReportPage;
class TabLayoutUI;

// Which tool the frame shows (the Report page keeps the mode of the last tool).
enum class PageMode : std::int32_t {
  Welcome = 0,
  ByteBackup = 1,
  Extractor = 2,
  Creator = 3,
  Burner = 4,
};

// Tabs of "TabPage".
enum class PageTab : int {
  Welcome = 0,
  ByteBackup = 1,
  Extractor = 2,
  CreatorBurner = 3,
  Report = 4,
};

// The logo pictures: the full logo on the welcome page, the short one on the tool pages.
inline constexpr char16_t kLogoWelcome[] = u"file='logo.png' source='0,0,379,72' dest='0,0,379,72'";
inline constexpr char16_t kLogoTools[] = u"file='logo.png' source='0,74,379,146' dest='0,0,379,72'";

inline constexpr char16_t kMainWindowTitle[] = u"Norvessa Image Forge";

// One number from a pseudo-random sequence started at `seed` (the current second): the same
// seed gives the same number.
std::uint32_t DrawNumber(std::int64_t seed);

class CMainWnd : public SkinWindow, public MenuCommandTarget {
 public:
  // `reports`: the report record the Report page lists (the process-wide one in the program).
  explicit CMainWnd(ReportInfo& reports);
  ~CMainWnd() override;

  void OnMenuCommand(MenuCommand command, std::int64_t wParam, std::int64_t lParam) override;
  void OnDeviceChange(DeviceChangeKind kind);
  // Shows the ISO Extractor with `image` open (an image the program was started with, or one a
  // later start handed over). Before the first show has ended, the image waits for it.
  void OpenImage(const QString& image);
  HitArea HitTest(QPoint clientPoint) const override;

  PageMode Mode() const { return pageMode_; }
  FileSystemChoice FileSystem() const;

  CByteBackupPage& ByteBackupPage() const { return *byteBackupPage_; }
  CExtractorPage& ExtractorPage() const { return *extractorPage_; }
  CCollectionPage& CollectionPage() const { return *collectionPage_; }
  CReportPage& ReportPage() const { return *reportPage_; }

  // The sharing links by service ("facebook", "twitter", "google", "youtube").
  const std::map<std::string, std::vector<std::string>>& ShareLinks() const { return shareLinks_; }

  // The current time in seconds, which seeds the random choices (the welcome panel, the
  // Facebook and Twitter links). Tests fix it.
  void SetSecondsClock(std::function<std::int64_t()> clock) { secondsClock_ = std::move(clock); }

  // The procedures every page uses:
  // a message box owned by this window with the text of a "Messages" key; answers the box's
  // answer.
  int ShowMessage(const QString& layoutFile, const QString& title, const std::string& key,
                  int width, int height);
  // A popup job window: created `width` x `height`, centred on this window, run modally;
  // answers its close code. The caller reads the results from `popup` afterwards.
  int RunPopup(CPopUpWnd& popup, int width, int height);
  // A popup menu from "xml\<layoutFile>" opened over `sender` with its top left corner at
  // `point` (window coordinates).
  void OpenMenu(const QString& layoutFile, ControlUI* sender, QPoint point);

 protected:
  QString GetSkinFile() const override { return QStringLiteral("xml\\skin.xml"); }
  void InitWindow() override;
  void Notify(Notification& notification) override;
  bool FilterKey(QKeyEvent& event) override;
  ControlUI* CreateControl(const QString& elementName) override;
  QStringList CaptionBlockingClasses() const override;
  void OnFinalMessage() override;

 private:
  void BindFrame();
  void OnFirstShow();
  void ChooseWelcomePanel();
  void OnSelectChanged(Notification& notification);
  void ShowToolPage(PageMode mode, PageTab tab);
  void ShowReportPage();
  std::int64_t NowSeconds() const;
  std::vector<CMainPage*> Pages() const;

  // Help menu, sharing and advert links.
  void OnHelp(ControlUI* button);
  void OpenShareLink(const std::string& service, bool randomLink);
  void OnAdvert();

  LanguageSection* messages_ = nullptr;

  std::unique_ptr<CByteBackupPage> byteBackupPage_;
  std::unique_ptr<CExtractorPage> extractorPage_;
  std::unique_ptr<CCollectionPage> collectionPage_;
  std::unique_ptr<CReportPage> reportPage_;

  // The frame's controls, found by name when the layout has loaded; the layout owns them.
  TabLayoutUI* tabPage_ = nullptr;
  ControlUI* lblLogo_ = nullptr;
  ControlUI* btnAdUrl_ = nullptr;
  ControlUI* pageShare_ = nullptr;
  ControlUI* pageAd_ = nullptr;

  PageMode pageMode_ = PageMode::Welcome;
  bool firstShowDone_ = false;
  QString pendingImage_;

  std::map<std::string, std::vector<std::string>> shareLinks_;
  std::function<std::int64_t()> secondsClock_;
};

}  // namespace forge::ui
