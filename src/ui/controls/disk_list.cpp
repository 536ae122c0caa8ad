/*
 * Keeps an index of disk nodes over the tree list. Rows show inline markup, and top-level rows are
 * added open. Every removal path drops removed nodes from diskNodes_, so the index never holds a
 * node that is gone.
 */
#include "ui/controls/disk_list.h"

#include <algorithm>

namespace forge::ui {

CDiskListUI::CDiskListUI(QWidget* parent) : CListExUI(parent) {
  SetAttribute(QStringLiteral("itemshowhtml"), QStringLiteral("true"));
}

CDiskListUI::~CDiskListUI() = default;

CListExUI::Node* CDiskListUI::AddNodeRow(Node* parent, std::unique_ptr<CListImageTextNodeUI> row) {
  // A disk's row comes open, its volumes and gaps shown under it.
  return InsertNodeRow(parent, std::move(row), !parent || parent == Root());
}

void CDiskListUI::SetChildVisibility(Node* node, bool open) {
  // A null node, the root, and a node already in the requested state are all ignored.
  if (!node || node == Root() || node->ChildrenShown() == open) return;
  SetChildrenShown(node, open);
  ShowSubtreeRows(node);
}

CListExUI::Node* CDiskListUI::FindDiskNode(std::uint64_t tag) const {
  for (Node* node : diskNodes_) {
    if (node && node->Row() && node->Row()->Tag() == tag) return node;
  }
  return nullptr;
}

bool CDiskListUI::RemoveRow(int index) {
  auto* row = dynamic_cast<CListImageTextNodeUI*>(RowAt(index));
  if (!row) return false;
  // A row without a node goes to the plain list removal; a node row goes through RemoveNode so
  // that the index is updated.
  if (!row->Node()) return ListUI::RemoveRow(index);
  return RemoveNode(row->Node());
}

bool CDiskListUI::RemoveNode(Node* node) {
  // The index never keeps a node that is gone.
  std::erase(diskNodes_, node);
  return CListExUI::RemoveNode(node);
}

void CDiskListUI::RemoveAllRows() {
  diskNodes_.clear();
  CListExUI::RemoveAllRows();
}

}  // namespace forge::ui
