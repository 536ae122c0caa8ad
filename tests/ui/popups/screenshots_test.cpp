// Pictures of the popups as users see them (build/screenshots/), and a check that no text of
// their layouts is cut off with the fonts installed here.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "ui/popups/message_box.h"
#include "ui/popups/progress_support.h"
#include "ui/popups/welcome_wnd.h"
#include "ui/support/ui_test_support.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"

namespace forge::ui {
namespace {

using test::FakeEngine;
using test::ProcessEventsUntil;
using test::ExpectTextsFit;
using test::SaveScreenshot;
using test::TestProgressWnd;

// One message box picture: the file name it is saved under, the layout the box loads, its title
// and text, and the size the box is created at.
struct BoxShot {
  const char* name;
  const char* layout;
  const char16_t* title;
  const char* message;
  QSize size;
};

TEST(Screenshots, MessageBoxes) {
  // Each of the five message box layouts is pictured once, and the warning layout a second time
  // with a text far longer than its box.
  const BoxShot shots[] = {
      {"message_box_information",
       "xml\\MessageBox_Information.xml",
       kTitleInformation,
       "Please add files or folders to the list first.",
       {300, 170}},
      {"message_box_warning",
       "xml\\MessageBox_Warning.xml",
       kTitleWarning,
       "The files in the list are bigger than the selected disc can hold.",
       {400, 170}},
      {"message_box_question",
       "xml\\MessageBox_Question.xml",
       kTitleQuestion,
       "Are you sure you want to stop creating the ISO file?",
       {380, 170}},
      {"message_box_error",
       "xml\\MessageBox_Error.xml",
       u"Error",
       "The report folder cannot be written.",
       {300, 170}},
      {"message_box_confirm",
       "xml\\MessageBox_Confirm.xml",
       u"Confirm",
       "Delete all reports?",
       {300, 170}},
      {"message_box_long",
       "xml\\MessageBox_Warning.xml",
       kTitleWarning,
       "The chosen folder lies on a FAT32 volume, which cannot hold files bigger than 4 GB. "
       "Choose a folder on another volume, for example one formatted with ext4 or NTFS, and "
       "try again. This text is longer than the box shows; the user can enlarge the box.",
       {400, 160}},
  };
  for (const BoxShot& shot : shots) {
    CMessageBox box(shot.layout);
    ASSERT_TRUE(box.Create(nullptr, shot.size));
    // Titles are UTF-16 literals (the kTitle constants or u"" strings), hence fromUtf16, while the
    // messages are plain char text.
    box.SetTexts(QString::fromUtf16(shot.title), shot.message);
    // The long text is meant to overflow its box, so that entry only gets its picture; every other
    // box must fit all its label texts.
    if (std::string_view(shot.name) != "message_box_long") ExpectTextsFit(box, shot.name);
    SaveScreenshot(box, shot.name);
  }
}

TEST(Screenshots, WelcomeWindow) {
  CWelComeWnd welcome;
  // The welcome window is created at 576 by 366, and its texts are checked before the picture is
  // saved.
  ASSERT_TRUE(welcome.CreatePopup(nullptr, 576, 366));
  ExpectTextsFit(welcome, "welcome");
  SaveScreenshot(welcome, "welcome");
}

// The keyboard focus as it shows: the welcome window's button and a question's "No" (where both
// windows open with the focus).
TEST(Screenshots, KeyboardFocus) {
  // The window is shown and waited on because the focus frame only appears once the desktop has
  // activated the window.
  CWelComeWnd welcome;
  ASSERT_TRUE(welcome.CreatePopup(nullptr, 576, 366));
  welcome.show();
  ASSERT_TRUE(test::WaitForFocusIn(welcome));
  SaveScreenshot(welcome, "welcome_focus");
  // Closed before the box opens, so that the box, and not the welcome window, takes the keyboard
  // focus for the second picture.
  welcome.Close(PopupDone);
  CMessageBox box("xml\\MessageBox_Question.xml");
  ASSERT_TRUE(box.Create(nullptr, QSize(370, 170)));
  box.SetTexts("Question", "Are you sure you want to stop creating the ISO file?");
  box.show();
  ASSERT_TRUE(test::WaitForFocusIn(box));
  SaveScreenshot(box, "message_box_question_focus");
  box.Close(2);
}

// behaviour is a function, called once to build the window and again inside the capture to read
// waitingFormat; texts are set on the named controls before the picture is taken.
struct ProgressShot {
  const char* name;
  ProgressBehaviour (*behaviour)();
  const char* layout;
  QSize size;
  // Texts the real window would show at that moment (control, text).
  std::vector<std::pair<const char*, const char*>> texts;
};

// Each progress window in the middle of its job: the worker runs, held after two reports.
TEST(Screenshots, ProgressWindowsMidJob) {
  // The size is only the size each window is created at here; entries with texts show long paths
  // and counters so that the fit check is tried against real lengths.
  const ProgressShot shots[] = {
      {"progress_count_files",
       &ProgressBehaviour::CountFiles,
       "xml\\CountFileProcessWnd.xml",
       {400, 200},
       {{"LblFilePath",
         "/home/anna/Videos/Holiday 2014/Day 3 - the long walk to the lighthouse.mov"}}},
      {"progress_create_iso",
       &ProgressBehaviour::BuildDisc,
       "xml\\BuildDiscProcessWnd.xml",
       {350, 200},
       {}},
      {"progress_burn_iso",
       &ProgressBehaviour::BurnIso,
       "xml\\BurnISOProcessWnd.xml",
       {350, 200},
       {}},
      {"progress_create_image",
       &ProgressBehaviour::CreateImage,
       "xml\\CreateImageProcessWnd.xml",
       {450, 250},
       {{"stage", "Writing image: backup-of-the-whole-system-disk-sda.img"},
        {"time", "Estimated time left: 2 Min 10 Sec"},
        {"sectors", "Writing sector 401408 / 976773168"}}},
      {"progress_extract_iso",
       &ProgressBehaviour::ExtractIso,
       "xml\\ExtractISOProcessWnd.xml",
       {350, 200},
       {}},
  };
  for (const ProgressShot& shot : shots) {
    // Each shot gets its own ClassState, engine and window, so nothing carries over from the
    // window pictured before.
    CProgressWnd::ClassState state;
    FakeEngine engine({18, 42, 100});
    // The engine lets two reports through and then holds the worker, which is what leaves the
    // window in the middle of its job when the picture is taken.
    engine.Allow(2);
    TestProgressWnd window(state, shot.behaviour(), shot.layout, engine);
    ASSERT_TRUE(window.CreatePopup(nullptr, shot.size.width(), shot.size.height()));
    // The lambda is queued before RunModal blocks, so the waiting, the checks and the picture all
    // happen from the event loop while the window is up.
    QTimer::singleShot(1, [&] {
      ASSERT_TRUE(ProcessEventsUntil([&] { return engine.Reported() == 2; }));
      for (const auto& [control, text] : shot.texts) window.FindControl(control)->SetText(text);
      // Waiting windows: let the dots run a little.
      if (!shot.behaviour().waitingFormat.isEmpty()) {
        // Waiting windows animate dots; waiting until at least four have appeared makes the
        // picture show them rather than an empty tail.
        ProcessEventsUntil([&] { return window.DotCount() >= 4; });
      }
      // One more pass lets the window paint what the text changes and the last report queued.
      QCoreApplication::processEvents();
      ExpectTextsFit(window, shot.name);
      SaveScreenshot(window, shot.name);
      // Releasing the worker lets the job finish, so RunModal returns and the loop can go on to
      // the next window.
      engine.AllowAll();
    });
    window.RunModal();
  }
}

// The main window's layout as shipped, with lists standing in for the two controls the main
// window supplies itself; a picture for whoever builds on it.
class MainLayoutWindow : public test::LayoutWindow {
 public:
  MainLayoutWindow() : LayoutWindow(QStringLiteral("xml\\skin.xml")) {}

 protected:
  // The layout names the two controls FileTree and DiskList, and plain lists are built for them;
  // any other name gets nullptr.
  ControlUI* CreateControl(const QString& name) override {
    if (name == u"FileTree" || name == u"DiskList") return new ListUI();
    return nullptr;
  }
};

TEST(Screenshots, MainWindowLayout) {
  MainLayoutWindow window;
  ASSERT_TRUE(window.Create(nullptr));
  // The shipped layout sizes the main window at 1000 by 650, and a change there shows up here
  // first.
  EXPECT_EQ(window.size(), QSize(1000, 650));
  ExpectTextsFit(window, "main window");
  SaveScreenshot(window, "main_layout_welcome");
  auto* files = window.FindControl<ListUI>("FileList");
  ASSERT_NE(files, nullptr);
  // Three rows fill all five columns so that the second picture shows a populated file list.
  for (const char* name : {"Holiday 2014", "thesis-final.pdf", "music"}) {
    auto row = std::make_unique<ListRow>();
    row->SetText(0, name);
    row->SetText(1, "/home/anna/");
    row->SetText(2, "1.2 GB");
    row->SetText(3, "Folder");
    row->SetText(4, "2014-06-01 12:00:00");
    files->AddRow(std::move(row));
  }
  files->SelectRow(1, false);
  // Selecting OptCreator and the fourth tab page (index 3) puts the creator page on top for the
  // second picture.
  window.FindControl<OptionUI>("OptCreator")->Selected(true, false);
  window.FindControl<TabLayoutUI>("TabPage")->SelectItem(3);
  SaveScreenshot(window, "main_layout_creator");
}

}  // namespace
}  // namespace forge::ui
