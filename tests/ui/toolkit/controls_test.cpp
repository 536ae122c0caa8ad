// Controls: options and their groups, lists, combo boxes, progress bars, edits and labels.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "ui/support/ui_test_support.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/combo.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/progress.h"

namespace forge::ui {
namespace {

using test::ActivePackage;
using test::LayoutWindow;
using test::PackageWith;

// Three options, where OptA and OptB share the group "nav" and OptC is alone in "other". Only the
// first two list columns get a width, and the rows are 20 pixels high, which HiddenRowsTakeNoRoom
// relies on.
constexpr const char* kControlsLayout = R"(
<Window size="500,400">
  <VerticalLayout name="root">
    <HorizontalLayout height="30">
      <Option name="OptA" group="nav" selected="true"/>
      <Option name="OptB" group="nav"/>
      <Option name="OptC" group="other"/>
      <CheckBox name="check"/>
    </HorizontalLayout>
    <Combo name="combo" height="30"/>
    <Progress name="bar" height="10" min="0" max="100"/>
    <Edit name="edit" height="30" text="start"/>
    <List name="list" menu="true" itemheight="20">
      <ListHeader height="24">
        <ListHeaderItem name="col0" text="Name" width="200"/>
        <ListHeaderItem name="col1" text="Size" width="100"/>
        <ListHeaderItem name="col2" text="Type"/>
      </ListHeader>
    </List>
  </VerticalLayout>
</Window>)";

// Each test gets a fresh package holding the layout under "xml/c.xml" and a window built from it,
// so nothing a test adds or selects carries over to the next.
class ControlsTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so active_ makes the package active before
  // window_ loads "xml/c.xml" from it. Swapping the two fields would load the layout before the
  // package exists.
  ControlsTest() : active_(PackageWith({{"xml/c.xml", kControlsLayout}})), window_("xml/c.xml") {
    EXPECT_TRUE(window_.Create(nullptr));
    window_.ShowWindow();
    // Showing the window produces its first notifications, so the constructor waits for one and
    // then clears the list. After that each test sees only what its own steps caused.
    test::ProcessEventsUntil([this] { return !window_.received.empty(); });
    window_.received.clear();
  }

  // (type, sender name, wParam, lParam) of what the window received.
  std::vector<std::tuple<QString, QString, int64_t, int64_t>> Received() const {
    // A notification without a sender gives an empty name, so such entries can still be compared.
    std::vector<std::tuple<QString, QString, int64_t, int64_t>> seen;
    for (const auto& n : window_.received) {
      seen.emplace_back(n.type, n.sender ? n.sender->Name() : QString(), n.wParam, n.lParam);
    }
    return seen;
  }

  // The row's name goes into column 0, the column ShownTexts reads and the check in the batch test
  // compares.
  static std::unique_ptr<ListRow> Row(const QString& name, uint64_t tag = 0) {
    auto row = std::make_unique<ListRow>();
    row->SetText(0, name);
    row->SetTag(tag);
    return row;
  }

  ActivePackage active_;
  LayoutWindow window_;
};

// OptA starts selected from the layout. Clicking OptB moves the selection within "nav" but leaves
// OptC in "other" alone.
TEST_F(ControlsTest, OptionsOfAGroupSelectOneAtATime) {
  auto* a = window_.FindControl<OptionUI>("OptA");
  auto* b = window_.FindControl<OptionUI>("OptB");
  auto* c = window_.FindControl<OptionUI>("OptC");
  auto* check = window_.FindControl<CheckBoxUI>("check");
  EXPECT_TRUE(a->IsSelected());
  test::Click(window_, "OptB");
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  // A click again on the selected option of a group keeps it selected and notifies nothing new.
  test::Click(window_, "OptB");
  EXPECT_TRUE(b->IsSelected());
  // Without a group a click toggles, and each change is notified.
  test::Click(window_, "check");
  test::Click(window_, "check");
  EXPECT_FALSE(check->IsSelected());
  using R = std::tuple<QString, QString, int64_t, int64_t>;
  // The first click on OptB gives a click and a selectchanged. The second click gives only a
  // click. Each of the two clicks on the check box gives both, because it toggles.
  EXPECT_EQ(Received(), (std::vector<R>{{"click", "OptB", 0, 0},
                                        {"selectchanged", "OptB", 0, 0},
                                        {"click", "OptB", 0, 0},
                                        {"click", "check", 0, 0},
                                        {"selectchanged", "check", 0, 0},
                                        {"click", "check", 0, 0},
                                        {"selectchanged", "check", 0, 0}}));
  // Selecting in code notifies only when asked.
  window_.received.clear();
  // The second argument false keeps the change silent. Selecting OptA still clears OptB, its
  // partner in the group.
  a->Selected(true, false);
  EXPECT_TRUE(window_.received.empty());
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(check->GetClass(), "CheckBoxUI");
}

TEST_F(ControlsTest, ListRowsKeepTheirTextsTagsAndOrder) {
  auto* list = window_.FindControl<ListUI>("list");
  ASSERT_NE(list, nullptr);
  // The layout declares three header items, and the width attribute of the first two reaches the
  // tree view.
  EXPECT_EQ(list->ColumnCount(), 3);
  EXPECT_EQ(list->View()->columnWidth(0), 200);
  EXPECT_EQ(list->View()->columnWidth(1), 100);
  ListRow* first = list->AddRow(Row("first", 1));
  ListRow* third = list->AddRow(Row("third", 3));
  // Inserting at 1 puts "second" between the two rows already there, which gives the order first,
  // second, third.
  ListRow* second = list->InsertRow(1, Row("second", 2));
  // An index past the end (9, with two rows) is refused with null and adds nothing, so the count
  // stays 3.
  EXPECT_EQ(list->InsertRow(9, Row("nowhere")), nullptr);
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(second->Index(), 1);
  EXPECT_EQ(third->Owner(), list);
  second->SetText(2, "Folder");
  second->SetUserData("/data/second");
  EXPECT_EQ(list->RowAt(1)->Text(2), "Folder");
  // A column past the three the header declares reads as an empty text rather than failing.
  EXPECT_EQ(list->RowAt(1)->Text(5), "");
  // The text set on the row is what the view's model shows at row 1, column 2.
  EXPECT_EQ(list->View()->model()->data(list->View()->model()->index(1, 2)).toString(), "Folder");
  EXPECT_EQ(list->RowAt(0)->Tag(), 1u);
  // Removing by pointer shifts the later rows down, so "second" becomes index 0. Removing by index
  // 5 with two rows left fails.
  EXPECT_TRUE(list->RemoveRow(first));
  EXPECT_EQ(list->IndexOf(second), 0);
  EXPECT_FALSE(list->RemoveRow(5));
  list->RemoveAllRows();
  EXPECT_EQ(list->RowCount(), 0);
}

// SelectRow(2) notifies itemselect with the new index 2 and the old index -1. SelectRow(3, false)
// changes the selection silently.
TEST_F(ControlsTest, ListSelectionAndClicksAreNotified) {
  auto* list = window_.FindControl<ListUI>("list");
  for (int i = 0; i < 5; ++i) list->AddRow(Row(QString("row %1").arg(i)));
  EXPECT_EQ(list->SelectedIndex(), -1);
  EXPECT_TRUE(list->SelectRow(2));
  EXPECT_TRUE(list->SelectRow(3, false));
  EXPECT_EQ(list->SelectedIndex(), 3);
  // A user's click: the selection changes, then the click; a double click opens the row.
  QTreeView* view = list->View();
  // The centre of row 1, column 0, in viewport coordinates, where the mouse events below are
  // delivered.
  const QPoint row1 = view->visualRect(view->model()->index(1, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row1);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row1);
  using R = std::tuple<QString, QString, int64_t, int64_t>;
  const auto received = Received();
  // The double click may add more than one notification, so only the first three and the last are
  // checked.
  ASSERT_GE(received.size(), 4u);
  // The wParam holds the new index and the lParam the previous one, here 1 and 3.
  EXPECT_EQ(received[0], R("itemselect", "list", 2, -1));
  EXPECT_EQ(received[1], R("itemselect", "list", 1, 3));
  EXPECT_EQ(received[2], R("itemclick", "list", 1, 0));
  EXPECT_EQ(std::get<0>(received.back()), "list_item_dbclick");
  // The double-click notification also carries a pointer to the row it opened.
  EXPECT_EQ(window_.received.back().row, list->RowAt(1));
  // Removing the selected row leaves none selected and tells nobody.
  window_.received.clear();
  // Row 1 is the selected row, so removing it drops the selection without any itemselect.
  list->RemoveRow(1);
  EXPECT_EQ(list->SelectedIndex(), -1);
  EXPECT_TRUE(window_.received.empty());
  // Four rows remain, so index 7 is out of range and selects nothing.
  EXPECT_FALSE(list->SelectRow(7));
}

// The texts of the rows the view shows, in its order.
std::vector<QString> ShownTexts(const ListUI& list) {
  std::vector<QString> texts;
  const QAbstractItemModel* model = list.View()->model();
  for (int i = 0; i < model->rowCount(); ++i) texts.push_back(model->index(i, 0).data().toString());
  return texts;
}

// The hidden row sits between "a" and "c". The view shows two rows, and "c" starts at y 20, one
// row height below "a", so the hidden row takes no space.
TEST_F(ControlsTest, HiddenRowsTakeNoRoom) {
  auto* list = window_.FindControl<ListUI>("list");
  auto hidden = Row("hidden");
  hidden->SetVisible(false);
  list->AddRow(Row("a"));
  list->AddRow(std::move(hidden));
  ListRow* c = list->AddRow(Row("c"));
  QTreeView* view = list->View();
  EXPECT_EQ(ShownTexts(*list), (std::vector<QString>{"a", "c"}));
  EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).top(), 20);
  c->SetVisible(false);
  // Row indexes count hidden rows too, so RowAt(1) is "hidden" while the view shows a, hidden.
  list->RowAt(1)->SetVisible(true);
  EXPECT_EQ(ShownTexts(*list), (std::vector<QString>{"a", "hidden"}));
  // A hidden row cannot be selected; rows keep their flags when rows before them go.
  EXPECT_FALSE(list->SelectRow(2));
  // After "a" goes, "hidden" (now visible) is row 0 and "c" (still hidden) is row 1, so only one
  // row is shown.
  list->RemoveRow(0);
  EXPECT_EQ(ShownTexts(*list), (std::vector<QString>{"hidden"}));
  EXPECT_FALSE(list->RowAt(1)->IsVisible());
  EXPECT_EQ(list->IndexOf(c), 1);
}

// Batches of insertions, removals and visibility changes, small and scattered, checked after
// each step against a plain copy of what the list must hold: the rows in order with their
// positions, the view's rows (the visible ones), and the selected row.
TEST_F(ControlsTest, BatchedChangesKeepRowsViewAndSelectionInStep) {
  auto* list = window_.FindControl<ListUI>("list");
  // Mirrors one row of the list: its text and whether it should be shown.
  struct Expected {
    QString text;
    bool visible;
  };
  std::vector<Expected> expected;
  // Gives every inserted row a distinct text, so a row that moves to the wrong place shows up as a
  // text mismatch.
  int serial = 0;
  // The check compares the count and each row's text, visibility and index. ShownIndexOf must
  // count only the visible rows before a row, and must be -1 for a hidden row. The view must show
  // exactly the visible texts in order. An ASSERT inside the lambda only leaves the lambda, and
  // SCOPED_TRACE names the step that failed.
  const auto check = [&](const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(list->RowCount(), static_cast<int>(expected.size()));
    std::vector<QString> shown;
    for (int i = 0; i < list->RowCount(); ++i) {
      ListRow* row = list->RowAt(i);
      ASSERT_EQ(row->Text(0), expected[static_cast<size_t>(i)].text);
      ASSERT_EQ(row->IsVisible(), expected[static_cast<size_t>(i)].visible);
      ASSERT_EQ(list->IndexOf(row), i);
      if (row->IsVisible()) {
        ASSERT_EQ(list->ShownIndexOf(row), static_cast<int>(shown.size()));
        shown.push_back(row->Text(0));
      } else {
        ASSERT_EQ(list->ShownIndexOf(row), -1);
      }
    }
    ASSERT_EQ(ShownTexts(*list), shown);
  };
  // With visibleEveryOther, the odd positions within the batch are hidden. For example, 300 rows
  // give 150 shown and 150 hidden.
  const auto insert = [&](int index, int count, bool visibleEveryOther) {
    std::vector<std::unique_ptr<ListRow>> rows;
    std::vector<Expected> added;
    for (int i = 0; i < count; ++i) {
      auto row = Row(QString::number(serial++));
      const bool visible = !visibleEveryOther || i % 2 == 0;
      row->SetVisible(visible);
      added.push_back({row->Text(0), visible});
      rows.push_back(std::move(row));
    }
    ASSERT_TRUE(list->InsertRows(index, std::move(rows)));
    expected.insert(expected.begin() + index, added.begin(), added.end());
  };
  // Builds what RemoveRows should do: drop indexes at or past the end, sort, and drop duplicates.
  // The expected return is the number of distinct indexes left. Erasing from the back keeps the
  // remaining indexes valid. For {5,6,7,1000,3,3,99999} with 1306 rows, that leaves
  // {3,5,6,7,1000}, so 5 rows go.
  const auto remove = [&](std::vector<int> indexes) {
    std::vector<int> sorted = indexes;
    std::erase_if(sorted, [&](int i) { return i >= static_cast<int>(expected.size()); });
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(list->RemoveRows(indexes), static_cast<int>(sorted.size()));
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) expected.erase(expected.begin() + *it);
  };
  // The predicate passed to the list ignores its row and counts calls instead. It relies on
  // SetRowsVisible asking once for each row from first to last, in order. The expected copy is
  // updated with the same function.
  const auto setVisible = [&](int first, int last, const std::function<bool(int)>& visible) {
    int index = first;
    list->SetRowsVisible(first, last, [&](const ListRow&) { return visible(index++); });
    for (int i = first; i <= last; ++i) expected[static_cast<size_t>(i)].visible = visible(i);
  };

  // Rows grow as 1000, then 1300, 1301 and 1306 over these four inserts.
  insert(0, 1000, false);
  check("a thousand rows added");
  insert(500, 300, true);
  check("a block in the middle, every other row hidden");
  insert(0, 1, false);
  insert(list->RowCount(), 5, true);
  check("single rows at both ends");
  // The pointer follows the selected row through the later changes, since its index moves.
  ASSERT_TRUE(list->SelectRow(901));
  ListRow* selected = list->RowAt(901);
  // Hides rows 100 to 199, one contiguous block of 100.
  setVisible(100, 199, [](int) { return false; });
  check("one block hidden");
  // Every row whose index is a multiple of 3 is hidden. Such widely scattered changes are meant to
  // go past the point where the view is reset instead of updated.
  setVisible(0, 1299, [](int i) { return i % 3 != 0; });
  check("scattered changes, past the point where the view is reset");
  EXPECT_EQ(list->SelectedIndex(), list->IndexOf(selected)) << "the selection survives a reset";
  // Within rows 0 to 1299, only rows 50 to 60 stay hidden. Rows 1300 to 1305 keep their earlier
  // flags.
  setVisible(0, 1299, [](int i) { return i < 50 || i > 60; });
  check("few changes again");
  remove({5, 6, 7, 1000, 3, 3, 99999});
  check("a few rows, out of order, with a duplicate and one out of range");
  std::vector<int> everySecond;
  for (int i = 0; i < list->RowCount(); i += 2) everySecond.push_back(i);
  // This must be worked out before the removal: the selected row goes exactly when its index is
  // even.
  const bool selectedGoes = list->IndexOf(selected) % 2 == 0;
  remove(everySecond);
  check("every second row");
  EXPECT_EQ(list->SelectedIndex(), selectedGoes ? -1 : list->IndexOf(selected));
  remove({0});
  check("the first row");
}

// 100000 rows of 20 pixels are 2,000,000 pixels, so the range must still exceed 1,900,000 once the
// visible height is taken off.
TEST_F(ControlsTest, ListOfAHundredThousandRowsScrolls) {
  auto* list = window_.FindControl<ListUI>("list");
  for (int i = 0; i < 100000; ++i) list->AddRow(Row(QString::number(i)));
  EXPECT_EQ(list->RowCount(), 100000);
  QCoreApplication::processEvents();  // the view lays its rows out after the change
  EXPECT_GT(list->ScrollRange(), 1900000);
  // Scrolling to the full range must land exactly at the end, not short of it.
  list->SetScrollPosition(list->ScrollRange());
  EXPECT_EQ(list->ScrollPosition(), list->ScrollRange());
  EXPECT_TRUE(list->SelectRow(99999));
  QCoreApplication::processEvents();
  list->RemoveAllRows();
  QCoreApplication::processEvents();
  // With no rows left, there is nothing to scroll.
  EXPECT_EQ(list->ScrollRange(), 0);
}

// The list is declared with menu="true". A context-menu event on a row yields exactly one "menu"
// notification, carrying the row and the point mapped into window coordinates.
TEST_F(ControlsTest, RightClickOnAMenuListSendsMenuWithThePoint) {
  auto* list = window_.FindControl<ListUI>("list");
  list->AddRow(Row("only"));
  QTreeView* view = list->View();
  const QPoint point = view->visualRect(view->model()->index(0, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
  QCoreApplication::sendEvent(view->viewport(), &event);
  ASSERT_EQ(window_.received.size(), 1u);
  EXPECT_EQ(window_.received[0].type, "menu");
  EXPECT_EQ(window_.received[0].row, list->RowAt(0));
  EXPECT_EQ(window_.received[0].point, view->viewport()->mapTo(&window_, point));
}

TEST_F(ControlsTest, ComboSelectionsAreNotifiedWithNewAndOldPosition) {
  auto* combo = window_.FindControl<ComboUI>("combo");
  // AddItem returns the new entry's index. The second form also stores a user data string with the
  // entry.
  EXPECT_EQ(combo->AddItem("4.7GB DVD Media"), 0);
  EXPECT_EQ(combo->AddItem("25GB BD Media", "bd"), 1);
  // Adding entries selects nothing and notifies nothing.
  EXPECT_EQ(combo->CurSel(), -1);
  EXPECT_TRUE(window_.received.empty());
  EXPECT_TRUE(combo->SelectItem(1));
  EXPECT_TRUE(combo->SelectItem(0, false));
  // Index 2 is past the two entries and is refused.
  EXPECT_FALSE(combo->SelectItem(2));
  EXPECT_EQ(combo->Text(), "4.7GB DVD Media");
  EXPECT_EQ(combo->ItemUserData(1), "bd");
  using R = std::tuple<QString, QString, int64_t, int64_t>;
  // Only SelectItem(1) was notified, from -1 to 1. The silent SelectItem(0, false) still changed
  // the text shown.
  EXPECT_EQ(Received(), (std::vector<R>{{"itemselect", "combo", 1, -1}}));
  combo->RemoveAll();
  EXPECT_EQ(combo->ItemCount(), 0);
  // Clearing the entries also clears the selection back to -1.
  EXPECT_EQ(combo->CurSel(), -1);
}

// The bar runs from 0 to 100. FilledShare is the value's share of that range, clamped to 0..1: 42
// gives 0.42, 250 gives 1 and -5 gives 0.
TEST_F(ControlsTest, ProgressClampsWhatItDrawsAndTakesValuesFromAnyThread) {
  auto* bar = window_.FindControl<ProgressUI>("bar");
  struct Case {
    int value;
    double share;
  };
  for (const Case& c : {Case{0, 0}, Case{42, 0.42}, Case{100, 1}, Case{250, 1}, Case{-5, 0}}) {
    bar->SetValue(c.value);
    EXPECT_DOUBLE_EQ(bar->FilledShare(), c.share) << c.value;
  }
  // SetValue from another thread is queued, so after join the bar still holds the last value set
  // on this thread. Value() keeps the unclamped -5.
  std::thread([bar] { bar->SetValue(64); }).join();
  EXPECT_EQ(bar->Value(), -5);  // queued, not applied yet
  test::ProcessEventsUntil([bar] { return bar->Value() == 64; });
  EXPECT_EQ(bar->Value(), 64);
}

TEST_F(ControlsTest, EditKeepsItsTextInStep) {
  auto* edit = window_.FindControl<EditUI>("edit");
  EXPECT_EQ(edit->LineEdit()->text(), "start");
  // On the UI thread SetText reaches the line edit at once.
  edit->SetText("20240101120000");
  EXPECT_EQ(edit->LineEdit()->text(), "20240101120000");
  edit->LineEdit()->setFocus();
  edit->LineEdit()->selectAll();
  // Typing replaces the selected text, and each change is notified as textchanged.
  QTest::keyClicks(edit->LineEdit(), "LABEL");
  EXPECT_EQ(edit->Text(), "LABEL");
  ASSERT_FALSE(window_.received.empty());
  EXPECT_EQ(window_.received.back().type, "textchanged");
  // Attribute lists given at run time.
  EXPECT_TRUE(edit->ApplyAttributeList(uR"(readonly="true" maxchar="16")"));
  EXPECT_TRUE(edit->LineEdit()->isReadOnly());
  // A value that is not a boolean makes the whole call report failure.
  EXPECT_FALSE(edit->ApplyAttributeList(uR"(readonly="maybe")"));
  auto* root = window_.FindControl<ContainerUI>("root");
  // The inset is given as left, top, right, bottom, the order QMargins takes.
  EXPECT_TRUE(root->ApplyAttributeList(uR"(inset="2,0,0,0")"));
  EXPECT_EQ(root->Inset(), QMargins(2, 0, 0, 0));
}

TEST_F(ControlsTest, TextsSetFromAnotherThreadArriveInOrder) {
  auto* edit = window_.FindControl<EditUI>("edit");
  std::thread([edit] {
    // Each call from this thread is queued to the UI thread.
    for (int i = 0; i < 100; ++i) edit->SetText(QString::number(i));
  }).join();
  // The wait ends once the text reads "99". Only if the queued texts are applied in the order they
  // were set is the last one set the text that remains.
  test::ProcessEventsUntil([edit] { return edit->Text() == "99"; });
  EXPECT_EQ(edit->Text(), "99");
}

}  // namespace
}  // namespace forge::ui
