/*
 * Keeps a tree of nodes that mirrors the flat row list in tree order, so each node's subtree is
 * one unbroken run of rows ending at its last descendant's row. InsertNodeRow places a row at the
 * end of that run and then attaches its node; ShowSubtreeRows and RemoveNode work on the same run.
 * Wheel events set a speed and a number of steps, and the wheel timer, caught by the handler the
 * constructor installs, uses up those steps.
 */
#include "ui/controls/list_ex.h"

#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/toolkit/skin_window.h"

namespace forge::ui {

namespace {

constexpr int kNotch = 10;
constexpr int kReversingNotch = 16;
// OnWheel clamps the speed to plus or minus this, so a scroll never plans more than sqrt(100)*4 =
// 40 timer steps.
constexpr int kMostSpeed = 100;

// Quadratic ease from 0 to 1: Ease(1) = 1, Ease(0.5) = 0.5, Ease(0.25) = 0.125, Ease(0) = 0.
// CurrentStep passes steps left over step count, so the steps start at full speed and shrink
// towards zero.
double Ease(double x) { return x < 0.5 ? 2 * x * x : 1 - 2 * (x - 1) * (x - 1); }

}  // namespace

CListExUI::Node::~Node() {
  while (!children_.empty()) children_.pop_back();
}

// The root's level -1 gives top-level nodes level 0 in AttachNode.
CListExUI::CListExUI(QWidget* parent)
    : ListUI(parent), root_(std::make_unique<Node>(nullptr, -1, true, nullptr)) {
  // Only ticks of the wheel timer are taken; anything else returns false, so pages that run their
  // own timers on this list still receive them.
  AddNotifyHandler([this](Notification& notification) {
    if (notification.type != QString::fromUtf16(notify::kTimer) ||
        notification.wParam != kWheelTimer) {
      return false;
    }
    OnWheelTimer();
    return true;
  });
}

CListExUI::~CListExUI() = default;

CListExUI::Node* CListExUI::AttachNode(Node* parent, bool childrenShown, ListRow* row) {
  if (!parent) parent = root_.get();
  // The parent's children vector owns the node; the returned pointer stays valid until RemoveNode
  // or RemoveAllRows destroys it.
  auto node = std::make_unique<Node>(parent, parent->level_ + 1, childrenShown, row);
  Node* raw = node.get();
  parent->children_.push_back(std::move(node));
  return raw;
}

CListExUI::Node* CListExUI::InsertNodeRow(Node* parent, std::unique_ptr<CListImageTextNodeUI> row,
                                          bool childrenShown) {
  if (!row) return nullptr;
  if (!parent) parent = root_.get();
  const bool underRoot = parent == root_.get();
  if (!underRoot && (!parent->ChildrenShown() || !parent->Row() || !parent->Row()->IsVisible())) {
    row->SetVisible(false);
  }
  // With no children the new row goes right after the parent's row (parent at 3 gives 4);
  // otherwise it goes after the last descendant's row (7 gives 8). Under the root this is 0 or the
  // end of the tree's rows.
  int index = 0;
  if (parent->Children().empty()) {
    index = underRoot ? 0 : IndexOf(parent->Row()) + 1;
  } else {
    index = IndexOf(LastDescendant(parent)->Row()) + 1;
  }
  CListImageTextNodeUI* raw = row.get();
  if (!InsertRow(index, std::move(row))) return nullptr;
  Node* node = AttachNode(parent, childrenShown, raw);
  raw->SetNode(node);
  return node;
}

void CListExUI::ShowSubtreeRows(Node* node) {
  if (!node || !node->Row() || !node->Row()->IsVisible() || node->Children().empty()) return;
  const int first = IndexOf(node->Children().front()->Row());
  const int last = IndexOf(LastDescendant(node)->Row());
  // Rows come in tree order, so every parent's row is settled before its children's.
  SetRowsVisible(first, last, [](const ListRow& row) {
    const auto* nodeRow = dynamic_cast<const CListImageTextNodeUI*>(&row);
    // Rows outside the tree keep their visibility; a tree row is shown only while its parent is
    // open and the parent's row is visible.
    if (!nodeRow || !nodeRow->Node()) return row.IsVisible();
    const Node* parent = nodeRow->Node()->Parent();
    return parent->ChildrenShown() && parent->Row() && parent->Row()->IsVisible();
  });
}

CListExUI::Node* CListExUI::NodeOfRow(int row) const {
  const auto* nodeRow = dynamic_cast<const CListImageTextNodeUI*>(RowAt(row));
  return nodeRow ? nodeRow->Node() : nullptr;
}

bool CListExUI::RowHasChildren(int row) const {
  const Node* node = NodeOfRow(row);
  return node && !node->Children().empty();
}

bool CListExUI::IsRowExpanded(int row) const {
  const Node* node = NodeOfRow(row);
  return node && node->ChildrenShown();
}

void CListExUI::ExpandRow(int row, bool expand) {
  if (Node* node = NodeOfRow(row)) SetChildVisibility(node, expand);
}

CListExUI::Node* CListExUI::LastDescendant(Node* node) {
  if (!node) return nullptr;
  while (!node->children_.empty()) node = node->children_.back().get();
  return node;
}

void CListExUI::CollectRows(Node* node, std::vector<int>& indexes) const {
  for (const auto& child : node->children_) CollectRows(child.get(), indexes);
  if (node->row_) indexes.push_back(IndexOf(node->row_));
}

bool CListExUI::RemoveNode(Node* node) {
  if (!node || node == root_.get() || !node->parent_) return false;
  // One removal for the whole subtree: a node with 10,000 children goes in one step.
  std::vector<int> indexes;
  CollectRows(node, indexes);
  SelectRow(-1);
  ListUI::RemoveRows(std::move(indexes));
  auto& siblings = node->parent_->children_;
  const auto found = std::find_if(siblings.begin(), siblings.end(),
                                  [node](const auto& sibling) { return sibling.get() == node; });
  // Erasing the owning pointer destroys the node and its subtree, so any Node pointer into that
  // subtree is invalid afterwards.
  if (found != siblings.end()) siblings.erase(found);
  return true;
}

void CListExUI::RemoveAllRows() {
  ListUI::RemoveAllRows();
  root_ = std::make_unique<Node>(nullptr, -1, true, nullptr);
}

int CListExUI::CurrentStep() const {
  if (stepCount_ == 0) return 0;
  // Example: speed 10 over 12 steps gives 10 with 12 left, 1 with 3 left (0.125 times 10 is 1.25,
  // cut to 1) and 0 with 2 left.
  return static_cast<int>(Ease(static_cast<double>(stepsLeft_) / stepCount_) * wheelSpeed_);
}

// The new speed builds on the step now being taken, not on the old speed. From rest, a notch up
// gives 10 and 12 steps; a second notch at once gives 20 and sqrt(20) cut to 4, so 16 steps; a
// notch down then gives 20-16 = 4 and 8 steps.
bool CListExUI::OnWheel(QWheelEvent& event) {
  const int delta = event.angleDelta().y();
  if (delta == 0) return true;
  const int current = CurrentStep();
  if (delta > 0) {
    wheelSpeed_ = current + (wheelSpeed_ < 0 ? kReversingNotch : kNotch);
  } else {
    wheelSpeed_ = current - (wheelSpeed_ > 0 ? kReversingNotch : kNotch);
  }
  wheelSpeed_ = std::clamp(wheelSpeed_, -kMostSpeed, kMostSpeed);
  stepCount_ = stepsLeft_ = static_cast<unsigned>(std::sqrt(std::abs(wheelSpeed_))) * 4;
  if (auto* window = Window()) window->SetTimer(this, kWheelTimer, kWheelPeriodMs);
  return true;
}

void CListExUI::OnWheelTimer() {
  if (stepsLeft_ > 0) {
    --stepsLeft_;
    const int dy = CurrentStep();
    const int position = ScrollPosition();
    // A positive step moves towards position 0 and a negative one towards the end of the range. A
    // step cut to 0, or one aimed at an end already reached, ends the scroll, so speed 10 over 12
    // steps stops with 2 steps left.
    if ((dy > 0 && position != 0) || (dy < 0 && position != ScrollRange())) {
      SetScrollPosition(position - dy);
      return;
    }
  }
  // Everything is reset, so the next notch starts from rest.
  wheelSpeed_ = 0;
  stepCount_ = stepsLeft_ = 0;
  if (auto* window = Window()) window->KillTimer(this, kWheelTimer);
}

}  // namespace forge::ui
