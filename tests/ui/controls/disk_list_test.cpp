// The outline list and the disk list: where node rows go, opening and closing them, removing
// nodes, finding disks by number, and the smooth wheel scrolling step by step.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <cstdlib>
#include <vector>

#include "ui/controls/disk_list.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui {
namespace {

using test::ActivePackage;
using test::PackageWith;

// The list is the only control in the layout, with rows 20 pixels high.
constexpr const char* kLayout = R"(
<Window size="400,300">
  <VerticalLayout>
    <DiskList name="disks" itemheight="20"/>
  </VerticalLayout>
</Window>)";

class DiskListWindow : public test::LayoutWindow {
 public:
  DiskListWindow() : LayoutWindow(QStringLiteral("xml/d.xml")) {}

 protected:
  ControlUI* CreateControl(const QString& name) override {
    // Only the DiskList tag maps to a control; any other name gets null.
    return name == u"DiskList" ? new CDiskListUI() : nullptr;
  }
};

class DiskListTest : public ::testing::Test {
 protected:
  // The layout's package must be active before the window is created, which is why active_ is
  // declared before window_.
  DiskListTest() : active_(PackageWith({{"xml/d.xml", kLayout}})) {
    EXPECT_TRUE(window_.Create(nullptr));
    window_.ShowWindow();
    list_ = window_.FindControl<CDiskListUI>(QStringLiteral("disks"));
  }

  // Adds a row under parent, or at the top level when parent is null. The tag is what FindDiskNode
  // matches in the tests below.
  CListExUI::Node* Add(CListExUI::Node* parent, const QString& text, std::uint64_t tag = 0) {
    auto row = std::make_unique<CListImageTextNodeUI>();
    row->SetText(0, text);
    row->SetTag(tag);
    return list_->AddNodeRow(parent, std::move(row));
  }
  // The texts of the rows in list order, hidden rows in brackets.
  std::vector<QString> Rows() const {
    std::vector<QString> rows;
    for (int i = 0; i < list_->RowCount(); ++i) {
      const ListRow* row = list_->RowAt(i);
      rows.push_back(row->IsVisible() ? row->Text(0) : "[" + row->Text(0) + "]");
    }
    return rows;
  }

  ActivePackage active_;
  DiskListWindow window_;
  CDiskListUI* list_ = nullptr;
};

TEST_F(DiskListTest, OnTheAccessibilityBusItIsATreeWhoseDiskRowsOpenAndClose) {
  CListExUI::Node* disk0 = Add(nullptr, "disk0", 0);
  Add(disk0, "p1");
  Add(disk0, "p2");
  // Closing disk0 first leaves a single shown row, so the accessible tree reports one child.
  list_->SetChildVisibility(disk0, false);
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(list_->View());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->role(), QAccessible::Tree);
  ASSERT_EQ(tree->childCount(), 1);
  QAccessibleInterface* disk = tree->child(0);
  EXPECT_EQ(disk->text(QAccessible::Name), "disk0");
  EXPECT_TRUE(disk->state().expandable);
  EXPECT_FALSE(disk->state().expanded);
  // The toggle action opens the closed disk; the accessible tree then counts all three shown rows.
  disk->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(Rows(), (std::vector<QString>{"disk0", "p1", "p2"}));
  ASSERT_EQ(tree->childCount(), 3);
  EXPECT_TRUE(tree->child(0)->state().expanded);
  EXPECT_EQ(tree->child(2)->text(QAccessible::Name), "p2");
  EXPECT_FALSE(tree->child(2)->state().expandable);
  // The keyboard: Left closes the current row, Right opens it.
  list_->SelectRow(0);
  list_->View()->setFocus();
  QTest::keyClick(list_->View(), Qt::Key_Left);
  EXPECT_EQ(Rows(), (std::vector<QString>{"disk0", "[p1]", "[p2]"}));
  QTest::keyClick(list_->View(), Qt::Key_Right);
  EXPECT_EQ(Rows(), (std::vector<QString>{"disk0", "p1", "p2"}));
}

TEST_F(DiskListTest, NodeRowsGoAfterTheirParentsSubtreeAndFollowItsOpenState) {
  ASSERT_NE(list_, nullptr);
  CListExUI::Node* disk0 = Add(nullptr, "disk0", 0);
  Add(disk0, "p1");
  CListExUI::Node* disk1 = Add(nullptr, "disk1", 1);
  CListExUI::Node* p2 = Add(disk0, "p2");
  Add(p2, "p2a");  // under a closed node: hidden
  Add(disk1, "q1");
  // A child row goes after the last row of its parent's subtree, so p2 lands after p1 although
  // disk1 was added in between. disk0 starts open, while p2 starts closed and hides p2a.
  EXPECT_EQ(Rows(), (std::vector<QString>{"disk0", "p1", "p2", "[p2a]", "disk1", "q1"}));
  EXPECT_EQ(disk0->Level(), 0);
  EXPECT_EQ(p2->Level(), 1);
  EXPECT_TRUE(disk0->ChildrenShown());
  EXPECT_FALSE(p2->ChildrenShown());

  struct Step {
    const char* what;
    CListExUI::Node* node;
    bool open;
    std::vector<QString> rows;
  };
  // Each step opens or closes one node and gives the rows expected after it. A node's open flag is
  // kept apart from whether its row is shown, which the third and fourth steps check.
  const Step steps[] = {
      {"open the inner node", p2, true, {"disk0", "p1", "p2", "p2a", "disk1", "q1"}},
      {"close the disk", disk0, false, {"disk0", "[p1]", "[p2]", "[p2a]", "disk1", "q1"}},
      {"close the inner node while hidden: only its flag", p2, false,
       {"disk0", "[p1]", "[p2]", "[p2a]", "disk1", "q1"}},
      {"open the disk: the closed inner node keeps its row hidden", disk0, true,
       {"disk0", "p1", "p2", "[p2a]", "disk1", "q1"}},
      {"opening an open node changes nothing", disk0, true,
       {"disk0", "p1", "p2", "[p2a]", "disk1", "q1"}},
  };
  for (const Step& step : steps) {
    list_->SetChildVisibility(step.node, step.open);
    EXPECT_EQ(Rows(), step.rows) << step.what;
  }
}

TEST_F(DiskListTest, RemovingAndFindingNodes) {
  CListExUI::Node* disk0 = Add(nullptr, "disk0", 0);
  Add(disk0, "p1");
  CListExUI::Node* disk1 = Add(nullptr, "disk1", 1);
  CListExUI::Node* q1 = Add(disk1, "q1");
  // DiskNodes returns the index FindDiskNode searches, so the test fills it directly.
  list_->DiskNodes() = {disk0, disk1};
  EXPECT_EQ(list_->FindDiskNode(1), disk1);
  EXPECT_EQ(list_->FindDiskNode(7), nullptr);
  // Null and the root are both refused.
  EXPECT_FALSE(list_->RemoveNode(nullptr));
  EXPECT_FALSE(list_->RemoveNode(list_->Root()));
  EXPECT_EQ(CListExUI::LastDescendant(disk1), q1);

  // Row 1 (p1) is selected so that removing its disk shows the selection being cleared, not moved.
  ASSERT_TRUE(list_->SelectRow(1));
  EXPECT_TRUE(list_->RemoveRow(0));  // the disk row takes its partitions along
  EXPECT_EQ(Rows(), (std::vector<QString>{"disk1", "q1"}));
  EXPECT_EQ(list_->SelectedIndex(), -1);
  // Lookup goes by tag: disk1 is now first in the index, yet asking for 0 finds nothing.
  EXPECT_EQ(list_->FindDiskNode(0), nullptr) << "a removed disk leaves the index";
  EXPECT_EQ(list_->Root()->Children().size(), 1u);

  // RemoveAllRows also empties the root's children and the disk index, and rows can be added again
  // afterwards.
  list_->RemoveAllRows();
  EXPECT_EQ(list_->RowCount(), 0);
  EXPECT_TRUE(list_->Root()->Children().empty());
  EXPECT_EQ(list_->FindDiskNode(1), nullptr);
  Add(nullptr, "again");
  EXPECT_EQ(Rows(), (std::vector<QString>{"again"}));
}

TEST_F(DiskListTest, ANodeWithTenThousandChildrenOpensClosesAndGoesInOneStep) {
  CListExUI::Node* disk = Add(nullptr, "disk");
  Add(nullptr, "after");
  for (int i = 0; i < 10000; ++i) Add(disk, QString::number(i));
  list_->SetChildVisibility(disk, false);
  // ShownRowCount counts only visible rows, so 2 means the closed disk and the row after it.
  EXPECT_EQ(list_->ShownRowCount(), 2);
  list_->SetChildVisibility(disk, true);
  EXPECT_EQ(list_->ShownRowCount(), 10002);
  // The row added before the children stays after them, at the last index 10001, because children
  // go inside their parent's subtree.
  EXPECT_EQ(list_->RowAt(10001)->Text(0), "after");
  EXPECT_TRUE(list_->RemoveNode(disk));
  EXPECT_EQ(Rows(), (std::vector<QString>{"after"}));
}

// The wheel, with the timer's ticks sent by hand.
class SmoothWheelTest : public DiskListTest {
 protected:
  SmoothWheelTest() {
    // Two hundred top-level rows make the list tall enough to scroll; processEvents handles
    // pending events so the view has its rows before the first wheel event.
    for (int i = 0; i < 200; ++i) Add(nullptr, QString::number(i));
    QCoreApplication::processEvents();
  }
  void Wheel(int notches) {
    for (int i = 0; i < std::abs(notches); ++i) {
      // Each notch is one event of 120 units, the usual size of one wheel step, negative for down.
      QWheelEvent event(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, notches > 0 ? 120 : -120),
                        Qt::NoButton, {}, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(list_->View()->viewport(), &event);
    }
  }
  // The pixels each tick moved the view, until the scroll stopped.
  std::vector<int> Ticks() {
    std::vector<int> moves;
    // At most 100 ticks are sent, so a scroll that never stops still ends the loop; the move of
    // the tick that brings StepCount to zero is not recorded.
    for (int i = 0; i < 100 && list_->StepCount() > 0; ++i) {
      const int before = list_->ScrollPosition();
      // The timer notification is sent by hand, one tick per call, so the test does not wait on
      // real time.
      window_.SendNotify(list_, QStringLiteral("timer"), CListExUI::kWheelTimer);
      if (list_->StepCount() > 0) moves.push_back(list_->ScrollPosition() - before);
    }
    return moves;
  }
};

TEST_F(SmoothWheelTest, OneNotchDownEasesOutOverTwelveSteps) {
  Wheel(-1);
  EXPECT_EQ(list_->WheelSpeed(), -10);
  EXPECT_EQ(list_->StepCount(), 12u);
  EXPECT_TRUE(window_.HasTimer(list_, CListExUI::kWheelTimer));
  // The recorded moves shrink as the speed eases off and add up to the final 50 pixels.
  EXPECT_EQ(Ticks(), (std::vector<int>{9, 9, 8, 7, 6, 5, 3, 2, 1}));
  EXPECT_EQ(list_->ScrollPosition(), 50);
  EXPECT_FALSE(window_.HasTimer(list_, CListExUI::kWheelTimer));
}

TEST_F(SmoothWheelTest, ReversingJumpsBy16AndManyNotchesSaturate) {
  Wheel(-1);
  Wheel(1);
  EXPECT_EQ(list_->WheelSpeed(), 6);  // the running -10 turned by 16
  // Scrolling 100 pixels down first gives the upward scroll room to run.
  list_->SetScrollPosition(100);
  Wheel(20);
  // Twenty notches leave the speed at 100 and the step count at 40, where the test expects them to
  // stop growing.
  EXPECT_EQ(list_->WheelSpeed(), 100);
  EXPECT_EQ(list_->StepCount(), 40u);
  // Upwards from 100 pixels: it stops at the top, long before its 40 steps.
  const std::vector<int> moves = Ticks();
  EXPECT_EQ(list_->ScrollPosition(), 0);
  EXPECT_LT(moves.size(), 40u);
}

}  // namespace
}  // namespace forge::ui
