// The folder tree of the extractor: where folder nodes go, opening and closing them by every
// means a user has (the folder button, a double click, Return, Right and Left, the
// accessibility bus), the "itemexpand" each change sends, and the paths of nodes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QTreeView>
#include <vector>

#include "ui/controls/file_tree.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui {
namespace {

using test::ActivePackage;
using test::PackageWith;

constexpr const char* kLayout = R"(
<Window size="400,300">
  <VerticalLayout>
    <FileTree name="tree" itemheight="24"/>
  </VerticalLayout>
</Window>)";

class TreeWindow : public test::LayoutWindow {
 public:
  TreeWindow() : LayoutWindow(QStringLiteral("xml/t.xml")) {}

 protected:
  ControlUI* CreateControl(const QString& name) override {
    return name == u"FileTree" ? new CFileTreeUI() : nullptr;
  }
};

class FileTreeTest : public ::testing::Test {
 protected:
  FileTreeTest() : active_(PackageWith({{"xml/t.xml", kLayout}})) {
    EXPECT_TRUE(window_.Create(nullptr));
    window_.ShowWindow();
    tree_ = window_.FindControl<CFileTreeUI>(QStringLiteral("tree"));
    // image / Docs / 2013 / deep, and image / Music
    image_ = tree_->AddFolderNode(nullptr, "image", "/x/image.iso");
    docs_ = tree_->AddFolderNode(image_, "Docs");
    music_ = tree_->AddFolderNode(image_, "Music");
    y2013_ = tree_->AddFolderNode(docs_, "2013");
    deep_ = tree_->AddFolderNode(y2013_, "deep");
  }

  // The texts of the rows in list order, hidden rows in brackets.
  std::vector<QString> Rows() const {
    std::vector<QString> rows;
    for (int i = 0; i < tree_->RowCount(); ++i) {
      const ListRow* row = tree_->RowAt(i);
      rows.push_back(row->IsVisible() ? row->Text(0) : "[" + row->Text(0) + "]");
    }
    return rows;
  }
  // The "itemexpand" notifications so far: node text and 1 (opened) or 0 (closed).
  std::vector<std::pair<QString, std::int64_t>> Expands() const {
    std::vector<std::pair<QString, std::int64_t>> expands;
    for (const auto& n : window_.received) {
      if (n.type == QString::fromUtf16(kItemExpand)) {
        EXPECT_EQ(n.sender, tree_);
        expands.emplace_back(n.row ? n.row->Text(0) : QString(), n.wParam);
      }
    }
    return expands;
  }
  QRect CellOf(const CListExUI::Node* node) const {
    const int shown = tree_->ShownIndexOf(node->Row());
    return tree_->View()->visualRect(tree_->View()->model()->index(shown, 0));
  }

  ActivePackage active_;
  TreeWindow window_;
  CFileTreeUI* tree_ = nullptr;
  CListExUI::Node *image_, *docs_, *music_, *y2013_, *deep_;
};

TEST_F(FileTreeTest, ClosingHidesOpenSubFoldersAndOpeningBringsBackOnlyThose) {
  EXPECT_EQ(Rows(), (std::vector<QString>{"image", "[Docs]", "[2013]", "[deep]", "[Music]"}));
  tree_->SetChildVisibility(image_, true);
  tree_->SetChildVisibility(docs_, true);
  EXPECT_EQ(Rows(), (std::vector<QString>{"image", "Docs", "2013", "[deep]", "Music"}));
  tree_->SetChildVisibility(image_, false);
  EXPECT_EQ(Rows(), (std::vector<QString>{"image", "[Docs]", "[2013]", "[deep]", "[Music]"}));
  tree_->SetChildVisibility(image_, true);
  // Docs stayed open, 2013 stayed closed.
  EXPECT_EQ(Rows(), (std::vector<QString>{"image", "Docs", "2013", "[deep]", "Music"}));
  // A node added under an open, shown parent is shown; under a closed one, hidden.
  tree_->AddFolderNode(docs_, "2014");
  tree_->AddFolderNode(y2013_, "deeper");
  EXPECT_EQ(Rows(), (std::vector<QString>{"image", "Docs", "2013", "[deep]", "[deeper]", "2014",
                                          "Music"}));
  EXPECT_EQ(Expands(), (std::vector<std::pair<QString, std::int64_t>>{
                           {"image", 1}, {"Docs", 1}, {"image", 0}, {"image", 1}}));
}

TEST_F(FileTreeTest, EveryWayOfOpeningSendsItemExpandAndTheFolderButtonFollows) {
  tree_->SetChildVisibility(image_, true);
  window_.received.clear();
  const QString closed = tree_->RowAt(tree_->IndexOf(music_->Row()))->Image();
  EXPECT_TRUE(closed.contains("treeview_folder.png")) << closed.toStdString();

  // The folder button: opens without selecting the row.
  const QRect cell = CellOf(music_);
  QTest::mouseClick(tree_->View()->viewport(), Qt::LeftButton, {},
                    QPoint(cell.left() + 4 + 16 + 10, cell.center().y()));
  EXPECT_TRUE(music_->ChildrenShown());
  EXPECT_EQ(tree_->SelectedIndex(), -1);
  EXPECT_TRUE(music_->Row()->Image().contains("treeview_folder_open.png"));
  // A click on the name only selects.
  QTest::mouseClick(tree_->View()->viewport(), Qt::LeftButton, {},
                    QPoint(cell.left() + 120, cell.center().y()));
  EXPECT_TRUE(music_->ChildrenShown());
  EXPECT_EQ(tree_->SelectedIndex(), tree_->IndexOf(music_->Row()));
  // A double click on the name closes; Return opens again; Left closes, Right opens.
  QTest::mouseDClick(tree_->View()->viewport(), Qt::LeftButton, {},
                     QPoint(cell.left() + 120, cell.center().y()));
  EXPECT_FALSE(music_->ChildrenShown());
  tree_->View()->setFocus();
  tree_->View()->setCurrentIndex(tree_->View()->model()->index(tree_->ShownIndexOf(music_->Row()), 0));
  QTest::keyClick(tree_->View(), Qt::Key_Return);
  EXPECT_TRUE(music_->ChildrenShown());
  QTest::keyClick(tree_->View(), Qt::Key_Left);
  EXPECT_FALSE(music_->ChildrenShown());
  QTest::keyClick(tree_->View(), Qt::Key_Right);
  EXPECT_TRUE(music_->ChildrenShown());
  EXPECT_EQ(Expands(), (std::vector<std::pair<QString, std::int64_t>>{
                           {"Music", 1}, {"Music", 0}, {"Music", 1}, {"Music", 0}, {"Music", 1}}));
  // Opening what is open sends nothing.
  tree_->SetChildVisibility(music_, true);
  EXPECT_EQ(Expands().size(), 5u);
}

TEST_F(FileTreeTest, AFolderNotFetchedYetCanBeOpenedOnTheAccessibilityBus) {
  tree_->SetChildVisibility(image_, true);
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree_->View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->role(), QAccessible::Tree);
  // Rows: image, Docs, Music (shown). Music has no children and is not fetched yet.
  QAccessibleInterface* music = view->child(2);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->text(QAccessible::Name), "Music");
  EXPECT_TRUE(music->state().expandable);
  tree_->SetFetched(music_);
  EXPECT_FALSE(view->child(2)->state().expandable);
  EXPECT_TRUE(view->child(1)->state().expandable);  // Docs has children
  // Its "toggle" opens a node as the folder button does.
  QAccessibleActionInterface* actions = view->child(1)->actionInterface();
  ASSERT_NE(actions, nullptr);
  actions->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(docs_->ChildrenShown());
  EXPECT_EQ(Expands().back(), (std::pair<QString, std::int64_t>{"Docs", 1}));
}

TEST_F(FileTreeTest, NodePathsAndLookups) {
  EXPECT_EQ(CFileTreeUI::NodePath(image_), "/");
  EXPECT_EQ(CFileTreeUI::NodePath(docs_), "Docs/");
  EXPECT_EQ(CFileTreeUI::NodePath(deep_), "Docs/2013/deep/");
  EXPECT_EQ(tree_->TopNode(), image_);
  EXPECT_EQ(tree_->TopNode()->Row()->UserData(), "/x/image.iso");
  EXPECT_EQ(tree_->SelectedNode(), nullptr);
  tree_->SetChildVisibility(image_, true);
  tree_->SelectRow(tree_->IndexOf(docs_->Row()));
  EXPECT_EQ(tree_->SelectedNode(), docs_);
  // Emptied, nothing is remembered as fetched.
  tree_->SetFetched(music_);
  tree_->RemoveAllRows();
  EXPECT_EQ(tree_->TopNode(), nullptr);
  EXPECT_EQ(tree_->RowCount(), 0);
  CListExUI::Node* again = tree_->AddFolderNode(nullptr, "again");
  EXPECT_FALSE(tree_->IsFetched(again));
}

}  // namespace
}  // namespace forge::ui
