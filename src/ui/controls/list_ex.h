// CListExUI, the outline list: a list whose rows hang in a tree of nodes, so that rows can sit
// under other rows and be opened and closed, and whose mouse wheel scrolls smoothly over several
// timer steps instead of jumping. CListImageTextNodeUI is its row class: a list row that knows
// the node it shows.
//
// The tree: an invisible root (level -1, open, no row) whose children are the top-level rows
// (level 0). A node is open when its children's rows are shown. Nodes belong to the tree, rows
// to the list; the operations that put rows into the tree and open and close nodes come with
// the lists built on this one (CDiskListUI, CFileTreeUI).
//
// Smooth scrolling: each wheel notch changes a scrolling speed (10 pixels per step, 16 when it
// reverses the direction, at most 100) and plans sqrt(|speed|)*4 steps; timer 10 moves the view
// every 50 ms by the speed eased out over the steps, and stops at the ends of the range.
//
// On the accessibility bus the list is a tree (ExpandableRows): a row whose node has children
// can be opened and closed, as SetChildVisibility does.
//
// Ownership: the list owns its nodes (through the root) and its rows. UI thread only.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "ui/toolkit/accessible_list.h"
#include "ui/toolkit/list.h"

namespace forge::ui {

class CListImageTextNodeUI;

class CListExUI : public ListUI, public ExpandableRows {
 public:
  class Node {
   public:
    Node(Node* parent, int level, bool childrenShown, ListRow* row)
        : parent_(parent), level_(level), childrenShown_(childrenShown), row_(row) {}
    // Destroys the subtree first, child by child.
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Node* Parent() const { return parent_; }
    int Level() const { return level_; }  // -1 for the root
    bool ChildrenShown() const { return childrenShown_; }
    ListRow* Row() const { return row_; }

   private:
    friend class CListExUI;
    std::vector<std::unique_ptr<Node>> children_;
    Node* parent_;
    int level_;
    bool childrenShown_;
    ListRow* row_;
  };

  static constexpr int kWheelTimer = 10;
  static constexpr int kWheelPeriodMs = 50;

  explicit CListExUI(QWidget* parent = nullptr);
  ~CListExUI() override;

  Node* Root() const { return root_.get(); }

  // Removes the node with its subtree and all their rows; clears the selection. False for the
  // root or nothing.
  virtual bool RemoveNode(Node* node);
  // The node whose row comes last among the node and its subtree (the node itself without
  // children).
  static Node* LastDescendant(Node* node);

  // Rows go with their nodes; RemoveAllRows also empties the tree.
  void RemoveAllRows() override;

  // Opens (true) or closes (false) a node; lists built on this one say how.
  virtual void SetChildVisibility(Node* node, bool open) = 0;

  // The tree of rows, by list index (ExpandableRows).
  bool RowHasChildren(int row) const override;
  bool IsRowExpanded(int row) const override;
  void ExpandRow(int row, bool expand) override;

  // The smooth scroll's state, as the timer steps it.
  int WheelSpeed() const { return wheelSpeed_; }
  unsigned StepCount() const { return stepCount_; }
  unsigned StepsLeft() const { return stepsLeft_; }

 protected:
  // A new node under `parent` (the root for null) showing `row`, appended to its children.
  Node* AttachNode(Node* parent, bool childrenShown, ListRow* row);
  // Puts `row` into the list as the last child of `parent` (the root for null): right after
  // the parent's whole subtree, or first of all for the first top-level row, and hidden while
  // the parent is closed or hidden. Null when the row cannot be inserted.
  Node* InsertNodeRow(Node* parent, std::unique_ptr<CListImageTextNodeUI> row,
                      bool childrenShown);
  // After `node` was opened or closed: the rows of its subtree shown where every parent up to
  // `node` is open and shown, hidden elsewhere.
  void ShowSubtreeRows(Node* node);
  void SetChildrenShown(Node* node, bool shown) { node->childrenShown_ = shown; }

  bool OnWheel(QWheelEvent& event) override;

 private:
  // The node a row of the list shows, or null.
  Node* NodeOfRow(int row) const;
  void OnWheelTimer();
  // ease(steps left / step count) times the speed, cut towards zero.
  int CurrentStep() const;
  void CollectRows(Node* node, std::vector<int>& indexes) const;

  std::unique_ptr<Node> root_;
  int wheelSpeed_ = 0;
  unsigned stepCount_ = 0;
  unsigned stepsLeft_ = 0;
};

class CListImageTextNodeUI : public ListRow {
 public:
  QString GetClass() const override { return QStringLiteral("ListImageTextNodeUI"); }
  // The node the row shows; null for a row outside the tree.
  CListExUI::Node* Node() const { return node_; }
  void SetNode(CListExUI::Node* node) { node_ = node; }

 private:
  CListExUI::Node* node_ = nullptr;
};

}  // namespace forge::ui
