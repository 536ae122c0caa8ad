// The controls as Qt's accessibility interfaces show them (and so the desktop's accessibility
// bus): role, name, state and actions of each control class, lists as tables and trees, and the
// keyboard: Tab order, Space and Return, arrow keys in option groups and menus.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "ui/support/ui_test_support.h"
#include "ui/toolkit/accessible.h"
#include "ui/toolkit/accessible_list.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/combo.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {
namespace {

using test::ActivePackage;
using test::LayoutWindow;
using test::PackageWith;

// The layout gives each case under test its own control: BtnPicture has only a tooltip, BtnOff is
// disabled, BtnHidden is invisible, OptA to OptC form the group nav while toggle has none, a label
// stands in front of both the combo and the edit, the progress bar runs from 0 to 200, table has
// two header columns and plain has only one.
constexpr const char* kLayout = R"(
<Window size="600,460">
  <VerticalLayout name="root">
    <HorizontalLayout height="30">
      <Button name="BtnGo" text="Go {f 1}now{/f}" width="80"/>
      <Button name="BtnPicture" tooltip="Close" width="30"/>
      <Button name="BtnOff" text="Off" enabled="false" width="60"/>
      <Button name="BtnHidden" text="Hidden" visible="false" width="60"/>
      <Option name="OptA" text="Alpha" group="nav" selected="true" width="60"/>
      <Option name="OptB" text="Beta" group="nav" width="60"/>
      <Option name="OptC" text="Gamma" group="nav" width="60"/>
      <CheckBox name="check" text="Eject" width="60"/>
      <Option name="toggle" text="Loose" width="60"/>
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Label name="LblDevice" text="Recorder:" width="90"/>
      <Combo name="combo" width="150"/>
      <Label name="LblVolume" text="Volume label:" width="90"/>
      <Edit name="edit" text="DISC" width="120"/>
    </HorizontalLayout>
    <Label name="title" text="Plain {x 4}title" height="20"/>
    <Text name="note" text="Longer text" height="20"/>
    <Label name="logo" bkimage="file='logo.png'" height="20"/>
    <Progress name="bar" height="10" min="0" max="200" value="50"/>
    <List name="table" itemheight="20">
      <ListHeader height="24">
        <ListHeaderItem name="col0" text="Name" width="200"/>
        <ListHeaderItem name="col1" text="Size"/>
      </ListHeader>
    </List>
    <List name="plain" itemheight="20" itemshowhtml="true"/>
  </VerticalLayout>
</Window>)";

// Qt owns and caches the interfaces it hands out, so the tests never delete what this returns.
QAccessibleInterface* Interface(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

class AccessibleControls : public ::testing::Test {
 protected:
  // active_ is declared before window_, so the package holding xml/a.xml is installed before the
  // window reads its layout.
  AccessibleControls() : active_(PackageWith({{"xml/a.xml", kLayout}})), window_("xml/a.xml") {
    EXPECT_TRUE(window_.Create(nullptr));
    window_.ShowWindow();
    // The window is shown and given time to send its first notification; the list is then cleared,
    // so each test sees only the notifications its own steps cause.
    test::ProcessEventsUntil([this] { return !window_.received.empty(); });
    window_.received.clear();
  }

  QAccessibleInterface* Of(const char* name) { return Interface(window_.FindControl(name)); }

  // Names the senders, in order, of every notification of the given type that the window received.
  std::vector<QString> ReceivedFrom(const char* type) const {
    std::vector<QString> senders;
    for (const auto& n : window_.received) {
      if (n.type == QString::fromUtf8(type)) senders.push_back(n.sender->Name());
    }
    return senders;
  }

  // The texts fill columns 0, 1 and onward in the order they are given.
  static std::unique_ptr<ListRow> Row(std::initializer_list<QString> texts) {
    auto row = std::make_unique<ListRow>();
    int column = 0;
    for (const QString& text : texts) row->SetText(column++, text);
    return row;
  }

  ActivePackage active_;
  LayoutWindow window_;
};

TEST_F(AccessibleControls, EachControlClassHasItsRoleAndItsVisibleTextAsName) {
  struct Case {
    const char* control;
    QAccessible::Role role;
    const char* name;
  };
  const Case cases[] = {
      {"BtnGo", QAccessible::Button, "Go now"},  // markup is not read out
      {"BtnPicture", QAccessible::Button, "Close"},  // a picture button: its tooltip
      {"OptA", QAccessible::RadioButton, "Alpha"},
      {"check", QAccessible::CheckBox, "Eject"},
      {"toggle", QAccessible::CheckBox, "Loose"},  // an option without a group toggles
      {"title", QAccessible::StaticText, "Plain title"},
      {"note", QAccessible::StaticText, "Longer text"},
      {"logo", QAccessible::Graphic, ""},
      {"bar", QAccessible::ProgressBar, ""},
      {"col0", QAccessible::ColumnHeader, "Name"},
  };
  for (const Case& c : cases) {
    // The control's name is added to every failure reported in this loop pass, so a failure shows
    // which case broke.
    SCOPED_TRACE(c.control);
    QAccessibleInterface* iface = Of(c.control);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), c.role);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name));
  }
  // The window itself, and a text that changes is read anew.
  EXPECT_EQ(Interface(&window_)->role(), QAccessible::Window);
  // The name is asked again after the text changes, which proves it is read from the control each
  // time and not kept from the first query.
  window_.FindControl("BtnGo")->SetText("Stop");
  EXPECT_EQ(Of("BtnGo")->text(QAccessible::Name), "Stop");
}

TEST_F(AccessibleControls, CombosAndEditsAreNamedByTheLabelInFrontOfThem) {
  auto* combo = window_.FindControl<ComboUI>("combo");
  combo->AddItem("Drive A");
  combo->AddItem("Drive B");
  combo->SelectItem(1);
  // The accessible object is the Qt combo box the control holds, and it is named by the label
  // standing in front of it in the layout.
  QAccessibleInterface* box = Interface(combo->ComboBox());
  EXPECT_EQ(box->role(), QAccessible::ComboBox);
  EXPECT_EQ(box->text(QAccessible::Name), "Recorder:");
  EXPECT_EQ(box->text(QAccessible::Value), "Drive B");
  EXPECT_TRUE(box->state().focusable);
  // The entries can be heard without opening the box: its one child is their list.
  ASSERT_EQ(box->childCount(), 1);
  QAccessibleInterface* entries = box->child(0);
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(box->indexOfChild(entries), 0);
  QStringList names;
  for (int i = 0; i < entries->childCount(); ++i) names << entries->child(i)->text(QAccessible::Name);
  EXPECT_TRUE(names.contains("Drive A")) << names.join(", ").toStdString();
  EXPECT_TRUE(names.contains("Drive B")) << names.join(", ").toStdString();

  auto* edit = window_.FindControl<EditUI>("edit");
  QAccessibleInterface* line = Interface(edit->LineEdit());
  QCoreApplication::processEvents();
  EXPECT_EQ(line->role(), QAccessible::EditableText);
  EXPECT_EQ(line->text(QAccessible::Name), "Volume label:");
  EXPECT_EQ(line->text(QAccessible::Value), "DISC");
  ASSERT_TRUE(line->editableTextInterface());
  // Replacing characters 0 to 4 covers the whole of DISC, so the edit must hold exactly BACKUP
  // afterwards.
  line->editableTextInterface()->replaceText(0, 4, "BACKUP");
  EXPECT_EQ(edit->LineEdit()->text(), "BACKUP");
}

TEST_F(AccessibleControls, StatesFollowTheControls) {
  EXPECT_TRUE(Of("BtnOff")->state().disabled);
  EXPECT_FALSE(Of("BtnGo")->state().disabled);
  EXPECT_TRUE(Of("BtnHidden")->state().invisible);
  EXPECT_TRUE(Of("BtnGo")->state().focusable);
  EXPECT_TRUE(Of("OptA")->state().checkable);
  EXPECT_TRUE(Of("OptA")->state().checked);
  EXPECT_FALSE(Of("OptB")->state().checked);
  // Selecting OptB through the control has to uncheck OptA, since both belong to the group nav.
  window_.FindControl<OptionUI>("OptB")->Selected(true);
  EXPECT_FALSE(Of("OptA")->state().checked);
  EXPECT_TRUE(Of("OptB")->state().checked);
  window_.FindControl("BtnGo")->setFocus();
  EXPECT_TRUE(Of("BtnGo")->state().focused);
}

TEST_F(AccessibleControls, ActionsDoWhatAClickDoes) {
  // Press on a button: its click.
  QAccessibleActionInterface* go = Of("BtnGo")->actionInterface();
  ASSERT_TRUE(go);
  EXPECT_TRUE(go->actionNames().contains(QAccessibleActionInterface::pressAction()));
  go->doAction(QAccessibleActionInterface::pressAction());
  // The click follows from the event loop (it may open a modal window).
  EXPECT_TRUE(ReceivedFrom("click").empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(ReceivedFrom("click"), std::vector<QString>{"BtnGo"});
  // A disabled button offers no press and ignores one.
  QAccessibleActionInterface* off = Of("BtnOff")->actionInterface();
  EXPECT_FALSE(off->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // Pressing the disabled button anyway leaves the click count at one.
  off->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(ReceivedFrom("click").size(), 1u);
  // Press on an option of a group selects it; toggle on a loose option flips it.
  Of("OptC")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(window_.FindControl<OptionUI>("OptC")->IsSelected());
  EXPECT_FALSE(window_.FindControl<OptionUI>("OptA")->IsSelected());
  auto* toggle = window_.FindControl<OptionUI>("toggle");
  Of("toggle")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(toggle->IsSelected());
  Of("toggle")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(toggle->IsSelected());
  // Only the three selections made in this test appear, since the fixture cleared the earlier
  // notifications.
  EXPECT_EQ(ReceivedFrom("selectchanged"),
            (std::vector<QString>{"OptC", "toggle", "toggle"}));
}

TEST_F(AccessibleControls, ProgressBarsGiveTheirValueAndRange) {
  auto* bar = window_.FindControl<ProgressUI>("bar");
  QAccessibleValueInterface* value = Of("bar")->valueInterface();
  ASSERT_TRUE(value);
  EXPECT_EQ(value->currentValue().toInt(), 50);
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 200);
  // 50 out of the range 0 to 200 is a quarter, so the value reads as 25%.
  EXPECT_EQ(Of("bar")->text(QAccessible::Value), "25%");
  bar->SetValue(500);  // beyond the range: shown full
  // 500 lies beyond the range, and the value read back is the maximum, 200.
  EXPECT_EQ(value->currentValue().toInt(), 200);
}

TEST_F(AccessibleControls, AListIsATableOfItsShownRowsAndCells) {
  auto* list = window_.FindControl<ListUI>("table");
  list->AddRow(Row({"a.iso", "1 MB"}));
  // The second row is hidden, so the table shows a.iso and c.iso as its rows 0 and 1.
  list->AddRow(Row({"b.iso", "2 MB"}))->SetVisible(false);
  list->AddRow(Row({"c.iso", "3 MB"}));
  QAccessibleInterface* view = Interface(list->View());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->role(), QAccessible::Table);
  QAccessibleTableInterface* table = view->tableInterface();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rowCount(), 2);  // the hidden row is left out, as on the screen
  EXPECT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->columnDescription(1), "Size");
  // Two shown rows by two columns give four cell children; the header entries are not counted.
  EXPECT_EQ(view->childCount(), 4);
  QAccessibleInterface* cell = table->cellAt(1, 1);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(cell->text(QAccessible::Name), "3 MB");
  // Cells are indexed row by row: row 1, column 1 is 1 times 2 plus 1, which is 3.
  EXPECT_EQ(view->indexOfChild(cell), 3);
  EXPECT_EQ(cell->parent(), view);

  // Selecting a row through the table, or pressing a cell, selects it as a click does.
  EXPECT_TRUE(table->selectRow(1));
  // Table row 1 is the second shown row, c.iso, which is list index 2 because the hidden row 1 is
  // skipped.
  EXPECT_EQ(list->SelectedIndex(), 2);
  EXPECT_EQ(table->selectedRows(), QList<int>{1});
  EXPECT_TRUE(table->cellAt(1, 0)->state().selected);
  window_.received.clear();
  table->cellAt(0, 0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(list->SelectedIndex(), 0);
  ASSERT_EQ(window_.received.size(), 2u);
  EXPECT_EQ(window_.received[0].type, "itemselect");
  EXPECT_EQ(window_.received[1].type, "itemclick");
  // The notifications carry list indexes and not table rows: pressing table row 0 gives 0, while
  // activating table row 1 gives 2 below.
  EXPECT_EQ(window_.received[1].wParam, 0);
  table->cellAt(1, 0)->actionInterface()->doAction("activate");
  ASSERT_EQ(window_.received.size(), 3u);
  EXPECT_EQ(window_.received[2].type, "list_item_dbclick");
  EXPECT_EQ(window_.received[2].wParam, 2);

  // Rows removed: the cells are made anew and name what is there now.
  list->RemoveRow(0);
  // With a.iso removed, only the hidden b.iso and c.iso remain, so one shown row is left and
  // cellAt(1, 0) is out of range.
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "c.iso");
  EXPECT_EQ(table->cellAt(1, 0), nullptr);
}

TEST_F(AccessibleControls, AListOfOneColumnIsAListOfItemsWithoutMarkup) {
  auto* list = window_.FindControl<ListUI>("plain");
  // The one column holds markup, and only its plain words may be read out.
  list->AddRow(Row({"{i physical_drive.png 1 0}{x 2}{f 5}Disk 0{/f} 8 GB{/5}"}));
  QAccessibleInterface* view = Interface(list->View());
  EXPECT_EQ(view->role(), QAccessible::List);
  EXPECT_EQ(view->child(0)->role(), QAccessible::ListItem);
  EXPECT_EQ(view->child(0)->text(QAccessible::Name), "Disk 0 8 GB");
}

// A list whose even rows are nodes with the next row as their only child.
class TwoLevelList : public ListUI, public ExpandableRows {
 public:
  // Even rows are nodes; a node counts as open exactly when the row after it is visible, and
  // opening or closing it shows or hides that row.
  bool RowHasChildren(int row) const override { return row % 2 == 0; }
  bool IsRowExpanded(int row) const override { return RowAt(row + 1)->IsVisible(); }
  void ExpandRow(int row, bool expand) override { RowAt(row + 1)->SetVisible(expand); }
};

TEST(AccessibleTree, RowsThatOpenAreExpandableAndToggleOpensAndClosesThem) {
  ActivePackage active(PackageWith({{"xml/t.xml", R"(
<Window size="300,200"><VerticalLayout><Tree name="tree" itemheight="20"/></VerticalLayout></Window>)"}}));
  class TreeWindow : public LayoutWindow {
   public:
    TreeWindow() : LayoutWindow("xml/t.xml") {}

   protected:
    ControlUI* CreateControl(const QString& name) override {
      // The Tree element is built as a TwoLevelList, which gives the view the node behaviour used
      // by the checks below.
      return name == u"Tree" ? new TwoLevelList() : nullptr;
    }
  } window;
  ASSERT_TRUE(window.Create(nullptr));
  auto* tree = window.FindControl<TwoLevelList>("tree");
  for (const char* name : {"Folder", "File"}) {
    auto row = std::make_unique<ListRow>();
    row->SetText(0, name);
    tree->AddRow(std::move(row));
  }
  // With row 1 hidden, the Folder row starts closed and the tree shows one child.
  tree->RowAt(1)->SetVisible(false);

  QAccessibleInterface* view = Interface(tree->View());
  EXPECT_EQ(view->role(), QAccessible::Tree);
  EXPECT_EQ(view->childCount(), 1);
  QAccessibleInterface* folder = view->child(0);
  EXPECT_EQ(folder->role(), QAccessible::TreeItem);
  EXPECT_TRUE(folder->state().expandable);
  EXPECT_FALSE(folder->state().expanded);
  EXPECT_TRUE(folder->actionInterface()->actionNames().contains(
      QAccessibleActionInterface::toggleAction()));
  folder->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(tree->RowAt(1)->IsVisible());
  EXPECT_TRUE(view->child(0)->state().expanded);
  // Opening Folder shows File as a second child; File sits on odd row 1, so it cannot open itself.
  ASSERT_EQ(view->childCount(), 2);
  EXPECT_EQ(view->child(1)->text(QAccessible::Name), "File");
  EXPECT_FALSE(view->child(1)->state().expandable);
}

TEST(TreeKeys, RightOpensAndLeftClosesTheCurrentRow) {
  ActivePackage active(PackageWith({{"xml/t.xml", R"(
<Window size="300,200"><VerticalLayout><Tree name="tree" itemheight="20"/></VerticalLayout></Window>)"}}));
  class TreeWindow : public LayoutWindow {
   public:
    TreeWindow() : LayoutWindow("xml/t.xml") {}

   protected:
    ControlUI* CreateControl(const QString& name) override {
      return name == u"Tree" ? new TwoLevelList() : nullptr;
    }
  } window;
  ASSERT_TRUE(window.Create(nullptr));
  auto* tree = window.FindControl<TwoLevelList>("tree");
  for (const char* name : {"Folder", "File"}) {
    auto row = std::make_unique<ListRow>();
    row->SetText(0, name);
    tree->AddRow(std::move(row));
  }
  tree->RowAt(1)->SetVisible(false);
  tree->SelectRow(0);
  // The keys go to the list's view, where the row selected just before is the current one.
  QTest::keyClick(tree->View(), Qt::Key_Right);
  EXPECT_TRUE(tree->IsRowExpanded(0));
  QTest::keyClick(tree->View(), Qt::Key_Left);
  EXPECT_FALSE(tree->IsRowExpanded(0));
  // Return opens the row as a double click does.
  QTest::keyClick(tree->View(), Qt::Key_Return);
  ASSERT_FALSE(window.received.empty());
  EXPECT_EQ(window.received.back().type, "list_item_dbclick");
  // Return on row 0 is reported as a double click on list index 0.
  EXPECT_EQ(window.received.back().wParam, 0);
}

TEST_F(AccessibleControls, TabGoesThroughTheControlsInReadingOrder) {
  std::vector<QString> order;
  window_.activateWindow();
  window_.setFocus();
  for (int step = 0; step < 9; ++step) {
    // Each Tab goes to the widget that has the focus at that moment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    auto* control = dynamic_cast<ControlUI*>(focus);
    // The combo and the edit hold the focus in Qt widgets inside them, so the parent is asked for
    // the control's name; anything else is recorded by its class name.
    if (!control) control = dynamic_cast<ControlUI*>(focus->parentWidget());
    order.push_back(control ? control->Name() : focus->metaObject()->className());
  }
  // Disabled and hidden buttons are passed over; the combo, the edit and the lists follow the
  // buttons as they stand in the layout.
  EXPECT_EQ(order, (std::vector<QString>{"BtnGo", "BtnPicture", "OptA", "OptB", "OptC", "check",
                                          "toggle", "combo", "edit"}));
}

TEST_F(AccessibleControls, SpaceAndReturnPressTheFocusedButton) {
  auto* go = window_.FindControl("BtnGo");
  go->setFocus();
  // Space and Return each give one click on the focused button.
  QTest::keyClick(go, Qt::Key_Space);
  QTest::keyClick(go, Qt::Key_Return);
  EXPECT_EQ(ReceivedFrom("click"), (std::vector<QString>{"BtnGo", "BtnGo"}));
  auto* check = window_.FindControl<OptionUI>("check");
  check->setFocus();
  // Space on the check box selects it, as a click would.
  QTest::keyClick(check, Qt::Key_Space);
  EXPECT_TRUE(check->IsSelected());
}

TEST_F(AccessibleControls, ArrowKeysMoveThroughAnOptionGroupAndSelect) {
  auto* a = window_.FindControl<OptionUI>("OptA");
  auto* b = window_.FindControl<OptionUI>("OptB");
  auto* c = window_.FindControl<OptionUI>("OptC");
  a->setFocus();
  QTest::keyClick(a, Qt::Key_Down);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_TRUE(b->IsSelected());
  QTest::keyClick(b, Qt::Key_Right);
  EXPECT_TRUE(c->IsSelected());
  // Down from the last option of the group wraps around to the first, and Up from the first wraps
  // to the last.
  QTest::keyClick(c, Qt::Key_Down);  // around to the first
  EXPECT_TRUE(a->IsSelected());
  QTest::keyClick(a, Qt::Key_Up);
  EXPECT_TRUE(c->IsSelected());
  // Each arrow key both moves the focus and selects, so every step reports one selection change in
  // the order taken.
  EXPECT_EQ(ReceivedFrom("selectchanged"), (std::vector<QString>{"OptB", "OptC", "OptA", "OptC"}));
  // A loose option does not lead anywhere.
  auto* toggle = window_.FindControl<OptionUI>("toggle");
  toggle->setFocus();
  // toggle belongs to no group, so the arrow key has nowhere to move the focus.
  QTest::keyClick(toggle, Qt::Key_Down);
  EXPECT_TRUE(toggle->hasFocus());
}

TEST_F(AccessibleControls, ArrowKeysMoveThroughAList) {
  auto* list = window_.FindControl<ListUI>("table");
  for (const char* name : {"a", "b", "c"}) list->AddRow(Row({name}));
  list->SelectRow(0);
  list->View()->setFocus();
  // Two Down presses from row 0 move the current row to 2, and the accessible cell of that row
  // reports the focus.
  QTest::keyClick(list->View(), Qt::Key_Down);
  QTest::keyClick(list->View(), Qt::Key_Down);
  EXPECT_EQ(list->SelectedIndex(), 2);
  EXPECT_TRUE(Interface(list->View())->tableInterface()->cellAt(2, 0)->state().focused);
}

}  // namespace
}  // namespace forge::ui
