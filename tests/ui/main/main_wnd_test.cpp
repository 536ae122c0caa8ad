// The main window's frame: first show, navigation, frame behaviour, commands from the menus and
// device changes, on the real window with the program's English texts.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <map>
#include <string>
#include <QTest>

#include "ui/main/byte_backup_page.h"
#include "ui/main/main_window_fixture.h"
#include "ui/support/ui_test_support.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/progress.h"

namespace forge::ui::test {
namespace {

// A missing control counts as not shown, so a `hidden` expectation also passes for a name that is
// absent.
bool Shown(CMainWnd& window, const char* name) {
  auto* control = window.FindControl(QString::fromUtf8(name));
  return control && control->IsVisible();
}

// Tests compare this with a PageTab cast to int, so they rely on the enum values being the tab
// indices.
int CurrentTab(CMainWnd& window) {
  return window.FindControl<TabLayoutUI>(QStringLiteral("TabPage"))->CurrentIndex();
}

QString Logo(CMainWnd& window) { return window.FindControl(QStringLiteral("LblLogo"))->BkImage(); }

TEST_F(MainWindowTest, FirstShowHidesTheWindowBehindTheWelcomeWindowThenShowsTheWelcomePage) {
  // Exactly one report exists before Start, so the row count checked at the end is 1.
  PutReport("2014-06-01 09_30_12.html", "<html></html>");
  Start();
  // Set by the fixture's welcome watch: the main window was not visible while the welcome window
  // was up.
  EXPECT_TRUE(hiddenWhileWelcome_);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().size(), QSize(1000, 650));
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("Norvessa Image Forge"));
  EXPECT_EQ(Window().Mode(), PageMode::Welcome);
  EXPECT_EQ(Window().FileSystem(), FileSystemChoice::IsoJoliet);
  EXPECT_EQ(CurrentTab(Window()), static_cast<int>(PageTab::Welcome));
  EXPECT_EQ(Logo(Window()), QString::fromUtf16(kLogoWelcome));
  // The "MainWnd" texts of the language file replace the layout's.
  EXPECT_EQ(TextOf("LblBuildDiscTitle"), QStringLiteral("Create an ISO file from files and folders"));
  EXPECT_EQ(TextOf("BtnEmptyReport"), QStringLiteral("Delete All Reports"));
  EXPECT_EQ(TextOf("HdrFileListPath"), QStringLiteral("Location"));
  EXPECT_EQ(TextOf("Version"), QStringLiteral("1.0.0"));
  // The report list is filled at first show.
  EXPECT_EQ(ReportList().RowCount(), 1);
}

TEST_F(MainWindowTest, WelcomePageShowsEitherTheSharingButtonsOrTheAdvert) {
  struct Case {
    bool even;
    bool advert;
  };
  // Both parities run in one test. Each Start makes a new window, so the old one is destroyed
  // first to keep a single main window alive.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.even ? "even number" : "odd number");
    window_.reset();
    Start(SeedWithParity(c.even));
    EXPECT_EQ(Shown(Window(), "PageAD"), c.advert);
    EXPECT_EQ(Shown(Window(), "PageShare"), !c.advert);
    const QString advertLink = Window().FindControl(QStringLiteral("BtnADUrl"))->UserData();
    // The advert button carries its link only in the advert case, so an empty link goes with the
    // sharing buttons.
    EXPECT_EQ(advertLink.isEmpty(), !c.advert);
    if (c.advert) {
      EXPECT_TRUE(advertLink.endsWith(QStringLiteral("/Help/backup/image-forge-free-user-guide.html")))
          << advertLink.toStdString();
    }
  }
}

TEST_F(MainWindowTest, NavigationSetsPageModeTabLogoAndTheControlsOfCreatorOrBurner) {
  struct Case {
    const char* option;
    PageMode mode;
    PageTab tab;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // The cases run in order on one window, so each starts from the state the previous one left. The
  // final OptCreator follows Burner and Report, which checks that the burner's ToolBar2 and
  // BtnBurnISO are hidden again.
  const Case cases[] = {
      {"OptByteBackup", PageMode::ByteBackup, PageTab::ByteBackup, {}, {}},
      {"OptExtractor", PageMode::Extractor, PageTab::Extractor, {}, {}},
      {"OptCreator",
       PageMode::Creator,
       PageTab::CreatorBurner,
       {"LblBuildDiscTitle", "ToolBar1", "ToolBar3", "BtnCreateFileISO"},
       {"LblBurnISOTitle", "ToolBar2", "BtnBurnISO"}},
      {"OptBurner",
       PageMode::Burner,
       PageTab::CreatorBurner,
       {"LblBurnISOTitle", "ToolBar1", "ToolBar2", "ToolBar3", "BtnBurnISO"},
       {"LblBuildDiscTitle", "BtnCreateFileISO"}},
      // The Report page keeps the mode of the tool shown before it.
      {"OptReport", PageMode::Burner, PageTab::Report, {}, {}},
      {"OptCreator",
       PageMode::Creator,
       PageTab::CreatorBurner,
       {"LblBuildDiscTitle", "BtnCreateFileISO"},
       {"LblBurnISOTitle", "ToolBar2", "BtnBurnISO"}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Choose(c.option);
    EXPECT_EQ(Window().Mode(), c.mode);
    EXPECT_EQ(CurrentTab(Window()), static_cast<int>(c.tab));
    // Every tool option, the Report page included, swaps the welcome logo for the tools logo.
    EXPECT_EQ(Logo(Window()), QString::fromUtf16(kLogoTools));
    for (const char* name : c.shown) EXPECT_TRUE(Shown(Window(), name)) << name;
    for (const char* name : c.hidden) EXPECT_FALSE(Shown(Window(), name)) << name;
  }
}

TEST_F(MainWindowTest, CapacityDisplayMeasuresAgainstTheCreatorLimitOrTheChosenDisc) {
  Start();
  Choose("OptCreator");
  // No files have been added, so the creator starts at zero against its fixed limit.
  EXPECT_EQ(TextOf("LblCurCapacity"), QStringLiteral("Total Size: 0 Bytes"));
  EXPECT_EQ(TextOf("LblMaxCapacity"), QStringLiteral("Max Size: 5.00 GB"));
  // The burner without a disc type has no limit; the bar stays empty.
  Choose("OptBurner");
  EXPECT_EQ(TextOf("LblMaxCapacity"), QStringLiteral("Max Size: 0 Bytes"));
  EXPECT_EQ(Window().FindControl<ProgressUI>(QStringLiteral("ISOCapacity"))->Value(), 0);
}

TEST_F(MainWindowTest, FileSystemOptionsChooseTheFileSystem) {
  Start();
  Choose("OptCreator");
  // The list starts with Udf and ends with IsoJoliet, the value after first show. Every step
  // therefore changes the choice, so an option that did nothing would fail.
  for (const auto& [option, choice] : {std::pair{"OptISOT3", FileSystemChoice::Udf},
                                       {"OptISOT2", FileSystemChoice::Iso9660},
                                       {"OptISOT1", FileSystemChoice::IsoJoliet}}) {
    Choose(option);
    EXPECT_EQ(Window().FileSystem(), choice) << option;
  }
}

TEST_F(MainWindowTest, EscapeAndReturnNeverCloseTheWindow) {
  Start();
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    // Events are processed after each key so that both keys are handled before the checks.
    PressKey(Window(), key);
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(Window().HasEnded());
  EXPECT_TRUE(Window().isVisible());
  // Neither key asked the program to quit.
  EXPECT_TRUE(quitCodes_.empty());
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgramWithZero) {
  Start();
  Click(Window(), QStringLiteral("closebtn"));
  // The close button ends the window asynchronously, so events are pumped until HasEnded.
  ASSERT_TRUE(ProcessEventsUntil([this] { return Window().HasEnded(); }));
  // Exactly one quit request, with code 0.
  EXPECT_EQ(quitCodes_, std::vector<int>{0});
}

TEST_F(MainWindowTest, CaptionBandDragsExceptOverButtonsAndNoEdgeResizes) {
  Start();
  auto centreOf = [this](const char* name) {
    auto* control = Window().FindControl(QString::fromUtf8(name));
    // Mapped into window coordinates because HitTest takes points relative to the window.
    return control->mapTo(&Window(), control->rect().center());
  };
  struct Case {
    const char* what;
    QPoint point;
    HitArea::Kind kind;
  };
  // Buttons inside the caption band must stay Client so they remain clickable. The points near the
  // left edge and the bottom right corner of the 1000 x 650 window are Client too, which shows
  // that no border area resizes.
  const Case cases[] = {
      {"logo", centreOf("LblLogo"), HitArea::Kind::Caption},
      {"empty header", QPoint(600, 45), HitArea::Kind::Caption},
      {"Help button", centreOf("BtnHelp"), HitArea::Kind::Client},
      {"close button", centreOf("closebtn"), HitArea::Kind::Client},
      {"below the band", QPoint(600, 120), HitArea::Kind::Client},
      {"left edge", QPoint(1, 300), HitArea::Kind::Client},
      {"bottom right corner", QPoint(998, 648), HitArea::Kind::Client},
  };
  for (const Case& c : cases) EXPECT_EQ(Window().HitTest(c.point).kind, c.kind) << c.what;
  // A double-click in the band leaves the size alone.
  QTest::mouseDClick(&Window(), Qt::LeftButton, {}, QPoint(600, 45));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Window().isMaximized());
  EXPECT_EQ(Window().size(), QSize(1000, 650));
}

TEST_F(MainWindowTest, MenuCommandsAreClicksOnTheirButtonsOnAnyPage) {
  struct Case {
    MenuCommand command;
    const char* button;
    std::int64_t lParam;  // where an extract command came from: 1 the tree, 0 the list
  };
  // Extract appears twice, with lParam 1 and then 0, to check that the source flag reaches the
  // button unchanged.
  const Case cases[] = {
      {MenuCommand::AddFiles, "BtnAddFile", 0},
      {MenuCommand::AddFolder, "BtnAddFolder", 0},
      {MenuCommand::Remove, "BtnRemoveFile", 0},
      {MenuCommand::LoadImage, "BtnLoadISO", 0},
      {MenuCommand::Extract, "BtnExtractISO", 1},
      {MenuCommand::Extract, "BtnExtractISO", 0},
  };
  // The add buttons open the pickers: their dialogs answer as cancelled.
  AnsweringDialogs dialogs;
  // Extract with no image open says so.
  AnswerEveryBox boxes;
  Start();
  std::map<std::string, std::vector<Notification>> clicks;
  for (const Case& c : cases) {
    auto* button = Window().FindControl(QString::fromUtf8(c.button));
    ASSERT_NE(button, nullptr) << c.button;
    // Only the first emplace for a name succeeds, so BtnExtractISO, listed twice, gets a single
    // handler and each click is recorded once.
    if (clicks.emplace(c.button, std::vector<Notification>{}).second) {
      button->AddNotifyHandler([&clicks, name = std::string(c.button)](Notification& n) {
        clicks[name].push_back(n);
        return true;
      });
    }
  }
  // The Report page is shown: none of these buttons is on it.
  Choose("OptReport");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Cleared per case, so the counts below belong to this command only.
    for (auto& [name, received] : clicks) received.clear();
    Window().OnMenuCommand(c.command, 0, c.lParam);
    for (const auto& [name, received] : clicks) {
      // ASSERT rather than EXPECT, because the front() below needs the vector to be non-empty.
      ASSERT_EQ(received.size(), name == c.button ? 1u : 0u) << name;
    }
    const Notification& click = clicks[c.button].front();
    EXPECT_EQ(click.type, QStringLiteral("click"));
    // The menu command's lParam is passed through into the click notification.
    EXPECT_EQ(click.lParam, c.lParam);
  }
}

TEST_F(MainWindowTest, DeviceChangesStartTheDiskListRefreshTimersOnce) {
  Start();
  auto* disks = Window().FindControl(QStringLiteral("DiskList"));
  ASSERT_NE(disks, nullptr);
  // No device change has happened yet, so the arrival timer is not running.
  EXPECT_FALSE(Window().HasTimer(disks, kDiskArrivalTimer));
  Window().OnDeviceChange(DeviceChangeKind::Arrival);
  // A second arrival must leave the arrival timer set, without starting the removal timer.
  Window().OnDeviceChange(DeviceChangeKind::Arrival);
  EXPECT_TRUE(Window().HasTimer(disks, kDiskArrivalTimer));
  EXPECT_FALSE(Window().HasTimer(disks, kDiskRemovalTimer));
  // A removal starts its own timer, separate from the arrival timer.
  Window().OnDeviceChange(DeviceChangeKind::Removal);
  EXPECT_TRUE(Window().HasTimer(disks, kDiskRemovalTimer));
}

}  // namespace
}  // namespace forge::ui::test
