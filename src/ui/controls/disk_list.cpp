#include "ui/controls/disk_list.h"

#include <algorithm>

namespace forge::ui {

CDiskListUI::CDiskListUI(QWidget* parent) : CListExUI(parent) {
  SetAttribute(QStringLiteral("itemshowhtml"), QStringLiteral("true"));
}

CDiskListUI::~CDiskListUI() = default;

CListExUI::Node* CDiskListUI::AddNodeRow(Node* parent, std::unique_ptr<CListImageTextNodeUI> row) {
  if (!row) return nullptr;
  if (!parent) parent = Root();
  const bool underRoot = parent == Root();
  if (!underRoot && (!parent->ChildrenShown() || !parent->Row() || !parent->Row()->IsVisible())) {
    row->SetVisible(false);
  }
  int index = 0;
  if (parent->Children().empty()) {
    index = underRoot ? 0 : IndexOf(parent->Row()) + 1;
  } else {
    index = IndexOf(LastDescendant(parent)->Row()) + 1;
  }
  CListImageTextNodeUI* raw = row.get();
  if (!InsertRow(index, std::move(row))) return nullptr;
  Node* node = AttachNode(parent, underRoot, raw);
  raw->SetNode(node);
  return node;
}

void CDiskListUI::SetChildVisibility(Node* node, bool open) {
  if (!node || node == Root() || node->ChildrenShown() == open) return;
  SetChildrenShown(node, open);
  if (!node->Row() || !node->Row()->IsVisible() || node->Children().empty()) return;
  const int first = IndexOf(node->Children().front()->Row());
  const int last = IndexOf(LastDescendant(node)->Row());
  SetRowsVisible(first, last, [](const ListRow& row) {
    const auto* nodeRow = dynamic_cast<const CListImageTextNodeUI*>(&row);
    if (!nodeRow || !nodeRow->Node()) return row.IsVisible();
    const Node* parent = nodeRow->Node()->Parent();
    return parent->ChildrenShown() && parent->Row() && parent->Row()->IsVisible();
  });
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
