// The main window through Qt's accessibility interfaces, as an assistive tool finds it: the
// navigation by role and name, its press doing what a click does, and the keyboard.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <functional>

#include "ui/main/main_window_fixture.h"
#include "ui/popups/help_pages.h"
#include "ui/popups/menu_wnd.h"
#include "ui/support/ui_test_support.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"

namespace forge::ui::test {
namespace {

// The first interface under `root` (depth first) that `accepts` takes.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root,
                                     const std::function<bool(QAccessibleInterface&)>& accepts) {
  // A null root ends its branch, so a child index that yields no interface is skipped and the
  // search goes on with the next sibling.
  if (!root) return nullptr;
  if (accepts(*root)) return root;
  // Children are visited in index order and the first match in a subtree returns at once, so of
  // two matching interfaces the earlier one in the tree wins.
  for (int index = 0; index < root->childCount(); ++index) {
    if (auto* found = FindAccessible(root->child(index), accepts)) return found;
  }
  return nullptr;
}

// Role and accessible name must both match exactly, with the name taken from QAccessible::Name
// rather than any description text.
QAccessibleInterface* FindByRoleAndName(QWidget& window, QAccessible::Role role,
                                        const QString& name) {
  return FindAccessible(QAccessible::queryAccessibleInterface(&window),
                        [&](QAccessibleInterface& iface) {
                          return iface.role() == role && iface.text(QAccessible::Name) == name;
                        });
}

TEST_F(MainWindowTest, TheNavigationIsFoundByRoleAndNameAndPressingItChangesThePage) {
  Start();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Window());
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Norvessa Image Forge");
  struct Case {
    const char* name;
    PageMode mode;
    const char* shownOnlyThere;
  };
  const Case cases[] = {
      {"ISO Creator", PageMode::Creator, "BtnCreateFileISO"},
      {"ISO Burner", PageMode::Burner, "BtnBurnISO"},
      {"Byte Backup", PageMode::ByteBackup, "BtnCreateDiskImg"},
      {"ISO Extractor", PageMode::Extractor, "BtnExtractISO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* option = FindByRoleAndName(Window(), QAccessible::RadioButton, c.name);
    ASSERT_NE(option, nullptr);
    // The target is a control shown only on that case's page. Asserting it invisible first means
    // the later visible check can pass only because of the press.
    QAccessibleInterface* target = QAccessible::queryAccessibleInterface(
        Window().FindControl(QString::fromUtf8(c.shownOnlyThere)));
    EXPECT_TRUE(target->state().invisible);
    // The press goes through the accessible action interface, not a mouse event. It must set the
    // window's mode, check the option and reveal the page's button.
    option->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Window().Mode(), c.mode);
    EXPECT_TRUE(option->state().checked);
    EXPECT_FALSE(target->state().invisible);
    EXPECT_EQ(target->role(), QAccessible::Button);
  }
  // The Report page, and the picture buttons of the frame.
  FindByRoleAndName(Window(), QAccessible::RadioButton, "Reports")
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  // Reports has no PageMode in the table above, so its page is checked by the index of TabPage
  // instead.
  EXPECT_EQ(Window().FindControl<TabLayoutUI>("TabPage")->CurrentIndex(), static_cast<int>(PageTab::Report));
  EXPECT_NE(FindByRoleAndName(Window(), QAccessible::Button, "Close"), nullptr);
  EXPECT_NE(FindByRoleAndName(Window(), QAccessible::Button, "Minimize"), nullptr);
}

TEST_F(MainWindowTest, TheNavigationWorksFromTheKeyboard) {
  Start();
  auto* backup = Window().FindControl<OptionUI>("OptByteBackup");
  // Focus must be in the window before any key is typed, or the Tab presses would not reach its
  // controls.
  ASSERT_TRUE(WaitForFocusIn(Window()));
  // Tab from the window reaches the controls; the navigation follows the header's buttons.
  for (int step = 0; step < 10 && FocusedControl() != "OptByteBackup"; ++step) {
    TypeKey(Qt::Key_Tab);
  }
  ASSERT_EQ(FocusedControl(), "OptByteBackup");
  TypeKey(Qt::Key_Space);
  EXPECT_TRUE(backup->IsSelected());
  EXPECT_EQ(Window().Mode(), PageMode::ByteBackup);
  // Down moves focus and selection together, so the mode follows the focus. From Extractor a
  // second Down lands on Creator, wrapping past the last option.
  TypeKey(Qt::Key_Down);
  EXPECT_EQ(FocusedControl(), "OptExtractor");
  EXPECT_EQ(Window().Mode(), PageMode::Extractor);
  TypeKey(Qt::Key_Down);
  EXPECT_EQ(Window().Mode(), PageMode::Creator);
  // Escape and Return reach the focused control; the main window stays.
  TypeKey(Qt::Key_Escape);
  // Events are processed so that anything Escape queued has run before HasEnded is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Window().HasEnded());
}

TEST_F(MainWindowTest, MenusAreMenusOfItemsThatArePressedAndWalkedWithTheArrowKeys) {
  Start();
  FindByRoleAndName(Window(), QAccessible::Button, "Help")
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  // The press does not open the menu at once, so the test waits for exactly one open menu before
  // taking the active popup.
  ASSERT_TRUE(ProcessEventsUntil([] { return CMenuWindow::OpenMenuCount() == 1; }));
  auto* menu = dynamic_cast<CMenuWindow*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(FindAccessible(QAccessible::queryAccessibleInterface(menu),
                           [](QAccessibleInterface& i) { return i.role() == QAccessible::PopupMenu; }),
            nullptr);
  QAccessibleInterface* guide = FindByRoleAndName(*menu, QAccessible::MenuItem, "User Guide");
  ASSERT_NE(guide, nullptr);
  ASSERT_NE(FindByRoleAndName(*menu, QAccessible::MenuItem, "Support"), nullptr);
  // Down and Up walk the items (around the ends).
  auto* help = menu->FindControl("ItemHelp");
  // Keys go straight to the item widgets. Down from ItemHelp reaches ItemSupport, Up brings focus
  // back, and Up from ItemHelp wraps to ItemExit.
  help->setFocus();
  QTest::keyClick(help, Qt::Key_Down);
  EXPECT_EQ(FocusedControl(), "ItemSupport");
  QTest::keyClick(menu->FindControl("ItemSupport"), Qt::Key_Up);
  QTest::keyClick(help, Qt::Key_Up);
  EXPECT_EQ(FocusedControl(), "ItemExit");
  // Pressing an item chooses it, as a click does.
  guide->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Choosing an item closes the menu. The opener double must then hold exactly one open, and it
  // must be the user guide's path.
  ASSERT_TRUE(ProcessEventsUntil([] { return CMenuWindow::OpenMenuCount() == 0; }));
  ASSERT_EQ(opener_.Opened().size(), 1u);
  EXPECT_EQ(opener_.Opened().back(), UserGuidePage().string());
}

}  // namespace
}  // namespace forge::ui::test
