// The popup base, the message box and the welcome window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "ui/popups/message_box.h"
#include "ui/popups/popup_wnd.h"
#include "ui/popups/welcome_wnd.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui {
namespace {

using test::ActivePackage;
using test::ModalWatch;
using test::PackageWith;

// A 300 x 200 window with a 40-pixel caption band and a 4-pixel size box. Across the caption,
// Title covers x 0..150, closebtn 150..180, the note text 180..220, and the stretching control
// takes the rest up to 300.
constexpr const char* kPopupLayout = R"(
<Window size="300,200" caption="0,0,0,40" sizebox="4,4,4,4">
  <VerticalLayout>
    <HorizontalLayout height="40">
      <Label name="Title" text="Layout title" width="150"/>
      <Button name="closebtn" width="30"/>
      <Text name="note" width="40"/>
      <Control/>
    </HorizontalLayout>
    <Label name="Stage" text="Layout stage" height="30"/>
    <HorizontalLayout height="30">
      <Button name="okbtn"/><Button name="cancelbtn"/><Button name="other"/>
    </HorizontalLayout>
    <Control/>
  </VerticalLayout>
</Window>)";

// A plain popup with the base's behaviour.
class PlainPopup : public CPopUpWnd {
 protected:
  // Resolved against the "xml/Plain.xml" entry that the fixture's package holds.
  QString GetSkinFile() const override { return QStringLiteral("xml\\Plain.xml"); }
};

class PopupTest : public ::testing::Test {
 protected:
  // Each test gets a package holding only the plain layout, kept in place for the fixture's
  // lifetime.
  PopupTest() : active_(PackageWith({{"xml/Plain.xml", kPopupLayout}})) {}
  ActivePackage active_;
};

TEST_F(PopupTest, DefaultButtonsAndEscapeGiveTheirCloseCodes) {
  struct Case {
    const char* what;
    std::function<void(SkinWindow&)> act;
    int code;
  };
  const Case cases[] = {
      {"closebtn", [](SkinWindow& w) { test::Click(w, "closebtn"); }, PopupCancelled},
      {"cancelbtn", [](SkinWindow& w) { test::Click(w, "cancelbtn"); }, PopupCancelled},
      {"okbtn", [](SkinWindow& w) { test::Click(w, "okbtn"); }, PopupDone},
      {"Escape", [](SkinWindow& w) { test::PressKey(w, Qt::Key_Escape); }, PopupCancelled},
      // Return and other buttons do nothing; the close request that follows decides.
      {"Return",
       [](SkinWindow& w) {
         test::PressKey(w, Qt::Key_Return);
         // A code of 7, sent after the key, shows that Return ended nothing on its own; otherwise
         // RunModal would answer some other code.
         w.Close(7);
       },
       7},
      {"other",
       [](SkinWindow& w) {
         test::Click(w, "other");
         w.Close(7);
       },
       7},
  };
  for (const Case& c : cases) {
    // A fresh popup for each case, since each RunModal ends its window.
    PlainPopup popup;
    ASSERT_TRUE(popup.CreatePopup(nullptr, 300, 200));
    // Queued so the action runs inside RunModal's event loop, once the popup is running modally.
    QTimer::singleShot(1, [&] { c.act(popup); });
    EXPECT_EQ(popup.RunModal(), c.code) << c.what;
  }
}

TEST_F(PopupTest, PopupsDragByTheCaptionButAreNeverResized) {
  PlainPopup popup;
  ASSERT_TRUE(popup.CreatePopup(nullptr, 300, 200));
  struct Case {
    QPoint at;
    HitArea::Kind kind;
  };
  // Clear caption points and empty caption bands drag the window, even at x = 1, inside the
  // 4-pixel size box. Controls in the caption answer Client. So does the size box at (298, 100):
  // popups never report a resizing border.
  for (const Case& c :
       {Case{{20, 20}, HitArea::Kind::Caption}, Case{{1, 20}, HitArea::Kind::Caption},
        Case{{165, 20}, HitArea::Kind::Client},   // closebtn
        Case{{200, 20}, HitArea::Kind::Client},   // a text control
        Case{{250, 20}, HitArea::Kind::Caption},  // empty band
        Case{{298, 100}, HitArea::Kind::Client},  // the size box
        Case{{150, 198}, HitArea::Kind::Client}, Case{{150, 50}, HitArea::Kind::Client}}) {
    // The point is printed so a failing case can be found.
    EXPECT_EQ(popup.HitTest(c.at).kind, c.kind) << c.at.x() << "," << c.at.y();
  }
}

TEST_F(PopupTest, CreatePopupCentresOnTheOwnerInsideTheWorkArea) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  // Offset into the work area so that the owner, and so the centred popup, start inside it.
  owner.setGeometry(work.left() + 100, work.top() + 100, 600, 400);
  // Shown so that the owner has a real frame geometry to centre on.
  owner.show();
  PlainPopup popup;
  ASSERT_TRUE(popup.CreatePopup(&owner, 300, 200));
  EXPECT_EQ(popup.frameGeometry().topLeft(),
            CenteredPosition(owner.frameGeometry(), QSize(300, 200), work));
  EXPECT_EQ(popup.size(), QSize(300, 200));
  // Modal while it runs: the owner takes no input.
  std::optional<bool> modal;
  QTimer::singleShot(1, [&] {
    // Checked from inside the running loop, where modality is in effect.
    modal = QApplication::activeModalWidget() == &popup;
    popup.Close(1);
  });
  popup.RunModal();
  EXPECT_EQ(modal, true);
  // Nothing stays modal once RunModal has returned.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PopupTest, ApplyLanguageChangesOnlyTheControlsItNames) {
  PlainPopup popup;
  ASSERT_TRUE(popup.CreatePopup(nullptr, 300, 200));
  // The section has "Title", "NoSuchControl", "closebtn.tooltip" and "NoSuchControl.tooltip".
  popup.ApplyLanguage("TestWnd");
  // Only controls named in the section change. "Stage" keeps its layout text, and names without a
  // control are passed over without failing.
  EXPECT_EQ(popup.FindControl("Title")->Text(), "Title from the language file");
  EXPECT_EQ(popup.FindControl("Stage")->Text(), "Layout stage");
  // A ".tooltip" key sets the tooltip and leaves the button's text empty.
  EXPECT_EQ(popup.FindControl("closebtn")->toolTip(), "Close the window");
  EXPECT_EQ(popup.FindControl("closebtn")->Text(), "");
  // An unknown section changes nothing, so texts set earlier remain.
  popup.ApplyLanguage("SectionThatDoesNotExist");
  EXPECT_EQ(popup.FindControl("Title")->Text(), "Title from the language file");
}

// The question answers 1 for OK, 2 for every way of declining, and 0 when the desktop closes it
// without a button.
TEST(MessageBox, AnswersOfTheQuestionBox) {
  struct Case {
    const char* what;
    std::function<void(SkinWindow&)> act;
    int answer;
  };
  const Case cases[] = {
      {"OK", [](SkinWindow& w) { test::Click(w, "okbtn"); }, 1},
      // Escape answers like No: a question is never confirmed by it.
      {"Escape", [](SkinWindow&) { test::TypeKey(Qt::Key_Escape); }, 2},
      {"No", [](SkinWindow& w) { test::Click(w, "cancelbtn"); }, 2},
      {"close button", [](SkinWindow& w) { test::Click(w, "closebtn"); }, 2},
      // The box opens with the focus on No.
      {"Return at once", [](SkinWindow&) { test::TypeKey(Qt::Key_Return); }, 2},
      {"Space at once", [](SkinWindow&) { test::TypeKey(Qt::Key_Space); }, 2},
      {"Shift+Tab to OK, Return",
       [](SkinWindow&) {
         // Backtab from No moves the focus to OK.
         test::TypeKey(Qt::Key_Backtab, Qt::ShiftModifier);
         EXPECT_EQ(test::FocusedControl(), "okbtn");
         test::TypeKey(Qt::Key_Return);
       },
       1},
      {"Shift+Tab to OK, Space",
       [](SkinWindow&) {
         test::TypeKey(Qt::Key_Backtab, Qt::ShiftModifier);
         test::TypeKey(Qt::Key_Space);
       },
       1},
      {"closed by the desktop", [](SkinWindow& w) { w.close(); }, 0},
  };
  for (const Case& c : cases) {
    std::optional<QString> title, message;
    // Runs once the box appears. It records the texts and checks the focus before acting, since
    // the keys go to whichever control has the focus.
    ModalWatch watch([&](SkinWindow& box) {
      title = box.FindControl("title")->Text();
      message = box.FindControl("message")->Text();
      EXPECT_EQ(box.size(), QSize(370, 170));
      // Waits for the focus, because TypeKey names no window and only the focused control receives
      // it.
      EXPECT_TRUE(test::WaitForFocusIn(box));
      EXPECT_EQ(test::FocusedControl(), "cancelbtn") << c.what;
      c.act(box);
    });
    // Blocks until the box is answered, while the watcher above drives it.
    const int answer = ShowMessageBox(nullptr, "xml\\MessageBox_Question.xml",
                                      QString::fromUtf16(kTitleQuestion), "Stop now?", 370, 170);
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(title, "Question");
    EXPECT_EQ(message, "Stop now?");
  }
}

// Boxes with one button answer 1 to each of Escape, Return and Space, starting with the focus on
// OK.
TEST(MessageBox, NoticesAnswerOkToEscapeReturnAndSpace) {
  for (const char* layout : {"xml\\MessageBox_Information.xml", "xml\\MessageBox_Warning.xml"}) {
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
      ModalWatch watch([&](SkinWindow& box) {
        EXPECT_TRUE(test::WaitForFocusIn(box));
        EXPECT_EQ(test::FocusedControl(), "okbtn") << layout;
        test::TypeKey(key);
      });
      EXPECT_EQ(ShowMessageBox(nullptr, layout, QString::fromUtf16(kTitleWarning), "Note", 300, 170),
                1)
          << layout << " key " << key;
    }
  }
}

// Assistive tools read the box as an alert, with the title as its name and the message as its
// description; its buttons carry names of their own.
TEST(MessageBox, IsAnAlertNamedByItsTitle) {
  CMessageBox box("xml\\MessageBox_Question.xml");
  ASSERT_TRUE(box.Create(nullptr, QSize(370, 170)));
  box.SetTexts(QString::fromUtf16(kTitleQuestion), "Stop now?");
  QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), "Question");
  EXPECT_EQ(alert->text(QAccessible::Description), "Stop now?");
  QAccessibleInterface* no = QAccessible::queryAccessibleInterface(box.FindControl("cancelbtn"));
  EXPECT_EQ(no->role(), QAccessible::Button);
  EXPECT_EQ(no->text(QAccessible::Name), "No");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(box.FindControl("closebtn"))
                ->text(QAccessible::Name),
            "Close");
}

// All five layouts share the title, the message, the close button and OK; only the two-button
// layouts add cancelbtn.
TEST(MessageBox, EveryLayoutHasItsButtonsAndIcon) {
  struct Case {
    const char* layout;
    std::vector<const char*> buttons;
  };
  const Case cases[] = {
      {"xml\\MessageBox_Information.xml", {"okbtn"}},
      {"xml\\MessageBox_Warning.xml", {"okbtn"}},
      {"xml\\MessageBox_Question.xml", {"okbtn", "cancelbtn"}},
      {"xml\\MessageBox_Error.xml", {"okbtn"}},
      {"xml\\MessageBox_Confirm.xml", {"okbtn", "cancelbtn"}},
  };
  for (const Case& c : cases) {
    CMessageBox box(c.layout);
    ASSERT_TRUE(box.Create(nullptr, QSize(300, 170))) << c.layout;
    for (const char* name : {"title", "message", "closebtn", "okbtn"}) {
      EXPECT_NE(box.FindControl(name), nullptr) << c.layout << " " << name;
    }
    EXPECT_EQ(box.FindControl("cancelbtn") != nullptr, c.buttons.size() == 2) << c.layout;
    // The box can be made bigger by its border, down to 300 x 150.
    EXPECT_EQ(box.HitTest({box.width() - 1, 100}).kind, HitArea::Kind::Border);
    EXPECT_EQ(box.minimumSize(), QSize(300, 150));
  }
}

// Escape does not end it, and a grid of points every 30 pixels shows that only the button's area
// is Client; everything else drags the window.
TEST(WelcomeWindow, OnlyItsButtonClosesItAndEveryOtherPointDrags) {
  CWelComeWnd welcome;
  ASSERT_TRUE(welcome.CreatePopup(nullptr, 576, 366));
  std::vector<HitArea::Kind> hits;
  QTimer::singleShot(1, [&] {
    test::PressKey(welcome, Qt::Key_Escape);
    // Lets any close request from Escape be handled before HasEnded is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(welcome.HasEnded());
    auto* button = welcome.FindControl("BtnOk");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(136, 38));
    for (int y = 5; y < 366; y += 30) {
      for (int x = 5; x < 576; x += 30) {
        const QPoint point(x, y);
        const bool overButton =
            QRect(button->mapTo(&welcome, QPoint(0, 0)), button->size()).contains(point);
        EXPECT_EQ(welcome.HitTest(point).kind,
                  overButton ? HitArea::Kind::Client : HitArea::Kind::Caption)
            << x << "," << y;
      }
    }
    test::Click(welcome, "BtnOk");
  });
  EXPECT_EQ(welcome.RunModal(), PopupDone);
}

// Escape is ignored here too, and the focus starts on BtnOk, so Return or Space each press it and
// end the window with PopupDone.
TEST(WelcomeWindow, OpensWithTheFocusOnItsButtonSoSpaceOrReturnLeavesIt) {
  for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
    CWelComeWnd welcome;
    ASSERT_TRUE(welcome.CreatePopup(nullptr, 576, 366));
    QTimer::singleShot(1, [&] {
      EXPECT_TRUE(test::WaitForFocusIn(welcome));
      EXPECT_EQ(test::FocusedControl(), "BtnOk");
      test::TypeKey(Qt::Key_Escape);  // does nothing here
      QCoreApplication::processEvents();
      EXPECT_FALSE(welcome.HasEnded());
      test::TypeKey(key);
    });
    EXPECT_EQ(welcome.RunModal(), PopupDone) << key;
  }
}

}  // namespace
}  // namespace forge::ui
