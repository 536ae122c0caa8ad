// CFileTreeUI, the folder tree of the ISO Extractor page ("FileTree"): the loaded image as the
// top-level node and its folders below it. Each row has a folder button in front of its name,
// drawn open or closed with the node; a click on the button, a double click or Return on the
// row, Right and Left, and the accessibility bus's "toggle" open and close a node. Every change
// of a node's open state sends "itemexpand" to the window (sender the tree, row the node's row,
// wParam 1 when it opened, 0 when it closed), on which the page fetches the folder's
// sub-folders the first time.
//
// Which folders exist is the page's business: the tree never fetches or removes nodes by
// itself. A folder that has not been fetched yet counts as one that can be opened; once it is
// marked fetched (SetFetched) only its children decide. Nodes start closed.
//
// Ownership: as CListExUI. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <unordered_set>

#include "ui/controls/list_ex.h"

namespace forge::ui {

inline constexpr char16_t kItemExpand[] = u"itemexpand";

class CFileTreeUI : public CListExUI {
 public:
  explicit CFileTreeUI(QWidget* parent = nullptr);
  ~CFileTreeUI() override;
  QString GetClass() const override { return QStringLiteral("FileTreeUI"); }

  // A new closed folder node named `name` under `parent` (the top level for null), after the
  // parent's whole subtree; its row carries `userData`. Hidden while the parent is closed or
  // hidden. Null when the list refused the row.
  Node* AddFolderNode(Node* parent, const QString& name, const QString& userData = {});
  // Opens or closes a node: the rows of its children are shown or hidden, and those of open
  // sub-folders follow them while closed sub-folders keep theirs hidden. Sends "itemexpand"
  // when the state changed.
  void SetChildVisibility(Node* node, bool open) override;
  // Opens a closed node and closes an open one.
  void ToggleNode(Node* node);

  // The node's path inside the image: "/" for a top-level node, otherwise the names below the
  // top level each followed by "/" ("Docs/2013/").
  static QString NodePath(const Node* node);
  // The node a row shows, or null.
  static Node* NodeOf(const ListRow* row);
  // The selected node, the first top-level node; null for none.
  Node* SelectedNode() const;
  Node* TopNode() const;

  // Whether the node's sub-folders have been fetched (its children are then all of them).
  bool IsFetched(const Node* node) const { return fetched_.contains(node); }
  void SetFetched(const Node* node) { fetched_.insert(node); }

  // Unfetched folders can be opened too (ExpandableRows).
  bool RowHasChildren(int row) const override;
  bool RemoveNode(Node* node) override;
  void RemoveAllRows() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where the folder button of a row at `level` lies, relative to the row's cell.
  QRect FolderButtonRect(int level) const;
  void PaintFolderButton(ListRow& row, int level, bool open) const;
  void ForgetSubtree(const Node* node);

  std::unordered_set<const Node*> fetched_;
};

}  // namespace forge::ui
