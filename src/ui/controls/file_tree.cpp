/*
 * Shows folders as a tree on the list. Each row carries a button image placed by its level, and
 * the row text is indented past it. SetChildVisibility handles every open and close: it repaints
 * the button, updates the rows below and notifies the window. A double click on a row, and a plain
 * left click on its button (caught by a filter on the viewport), both toggle the node. fetched_ is
 * pruned on each removal so it holds no pointer to a node that is gone.
 */
#include "ui/controls/file_tree.h"

#include <QMouseEvent>
#include <QTreeView>

#include "ui/toolkit/skin_window.h"

namespace forge::ui {
namespace {

// The skin's folder button: 36 x 16, closed and open.
constexpr int kButtonWidth = 36;
constexpr int kButtonHeight = 16;
constexpr int kLevelIndent = 16;
constexpr int kButtonLeft = 4;
constexpr int kButtonGap = 4;

bool OpensOn(const QMouseEvent& event) {
  return event.button() == Qt::LeftButton && event.modifiers() == Qt::NoModifier;
}

}  // namespace

CFileTreeUI::CFileTreeUI(QWidget* parent) : CListExUI(parent) {
  View()->viewport()->installEventFilter(this);
  OnNotify(notify::kListItemDbClick, [this](Notification& notification) {
    if (Node* node = NodeOf(notification.row)) ToggleNode(node);
  });
}

CFileTreeUI::~CFileTreeUI() = default;

// Example: at level 2 with rows 24 high, left is 4 + 2*16 = 36 and top is (24-16)/2 = 4, so the
// button covers x 36..71 and y 4..19.
QRect CFileTreeUI::FolderButtonRect(int level) const {
  const int left = kButtonLeft + level * kLevelIndent;
  const int top = (ItemHeight() - kButtonHeight) / 2;
  return {left, top, kButtonWidth, kButtonHeight};
}

void CFileTreeUI::PaintFolderButton(ListRow& row, int level, bool open) const {
  const QRect button = FolderButtonRect(level);
  // QRect's right() and bottom() are inclusive, so adding 1 gives the edges just past the button
  // (72 and 20 in the example above).
  row.SetImage(QStringLiteral("file='%1' dest='%2,%3,%4,%5'")
                   .arg(open ? QStringLiteral("treeview_folder_open.png")
                             : QStringLiteral("treeview_folder.png"))
                   .arg(button.left())
                   .arg(button.top())
                   .arg(button.right() + 1)
                   .arg(button.bottom() + 1));
  // The text follows the button; the list's own padding comes before both.
  row.SetIndent(button.right() + 1 + kButtonGap - kButtonLeft);
}

CListExUI::Node* CFileTreeUI::AddFolderNode(Node* parent, const QString& name,
                                           const QString& userData) {
  if (!parent) parent = Root();
  auto row = std::make_unique<CListImageTextNodeUI>();
  row->SetText(0, name);
  row->SetUserData(userData);
  // The level comes from the parent because the new node does not exist yet.
  const int level = parent->Level() + 1;
  PaintFolderButton(*row, level, false);
  return InsertNodeRow(parent, std::move(row), false);
}

void CFileTreeUI::SetChildVisibility(Node* node, bool open) {
  if (!node || node == Root() || node->ChildrenShown() == open) return;
  SetChildrenShown(node, open);
  if (node->Row()) PaintFolderButton(*node->Row(), node->Level(), open);
  ShowSubtreeRows(node);
  if (SkinWindow* window = Window()) {
    Notification expand{QString::fromUtf16(kItemExpand), this, node->Row(), open ? 1 : 0, 0, {}};
    window->SendNotify(expand);
  }
}

void CFileTreeUI::ToggleNode(Node* node) {
  if (node && node != Root()) SetChildVisibility(node, !node->ChildrenShown());
}

QString CFileTreeUI::NodePath(const Node* node) {
  QString path;
  // The walk stops before any node of level 0 or below. Example: for B under A, B gives "B/" and A
  // makes it "A/B/"; a path left empty is answered as "/".
  for (; node && node->Level() > 0; node = node->Parent()) {
    path.prepend(QLatin1Char('/'));
    if (node->Row()) path.prepend(node->Row()->Text(0));
  }
  return path.isEmpty() ? QStringLiteral("/") : path;
}

CListExUI::Node* CFileTreeUI::NodeOf(const ListRow* row) {
  const auto* nodeRow = dynamic_cast<const CListImageTextNodeUI*>(row);
  return nodeRow ? nodeRow->Node() : nullptr;
}

CListExUI::Node* CFileTreeUI::SelectedNode() const { return NodeOf(RowAt(SelectedIndex())); }

CListExUI::Node* CFileTreeUI::TopNode() const {
  return Root()->Children().empty() ? nullptr : Root()->Children().front().get();
}

bool CFileTreeUI::RowHasChildren(int row) const {
  const Node* node = NodeOf(RowAt(row));
  return node && (!node->Children().empty() || !IsFetched(node));
}

void CFileTreeUI::ForgetSubtree(const Node* node) {
  // The whole subtree is walked, because removing a node takes its descendants along and any of
  // them may be marked fetched.
  fetched_.erase(node);
  for (const auto& child : node->Children()) ForgetSubtree(child.get());
}

bool CFileTreeUI::RemoveNode(Node* node) {
  if (!node || node == Root()) return false;
  ForgetSubtree(node);
  return CListExUI::RemoveNode(node);
}

void CFileTreeUI::RemoveAllRows() {
  fetched_.clear();
  CListExUI::RemoveAllRows();
}

bool CFileTreeUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == View()->viewport() && (event->type() == QEvent::MouseButtonPress ||
                                        event->type() == QEvent::MouseButtonDblClick)) {
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPoint point = mouse.position().toPoint();
    const QModelIndex index = View()->indexAt(point);
    Node* node = index.isValid() ? NodeOf(ShownRow(index.row())) : nullptr;
    // A click with any modifier, or with another button, passes on to the list.
    if (node && OpensOn(mouse)) {
      const QRect cell = View()->visualRect(index.siblingAtColumn(0));
      // The button rectangle is relative to the cell, so it is moved to the cell's corner in
      // viewport coordinates before the hit test.
      const QRect button = FolderButtonRect(node->Level()).translated(cell.topLeft());
      // The button opens and closes without selecting the row (which would list the folder).
      if (button.contains(point)) {
        ToggleNode(node);
        return true;
      }
    }
  }
  return CListExUI::eventFilter(watched, event);
}

}  // namespace forge::ui
