// CDiskListUI, the disk list of the Byte Backup page ("DiskList"): a two-level outline of the
// disks and, under each, its partitions and gaps. Which rows exist and what they say is the
// page's business; the list puts rows into the tree, opens and closes disk rows, and keeps an
// index of the disk rows by which the page finds a disk again by its number (the row's tag).
//
// Row texts carry inline markup. Disk rows start open. Removing a node row removes its subtree;
// rows of other classes cannot be removed one by one.
//
// Ownership: as CListExUI; the disk-row index does not own its nodes. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/controls/list_ex.h"

namespace forge::ui {

class CDiskListUI : public CListExUI {
 public:
  explicit CDiskListUI(QWidget* parent = nullptr);
  ~CDiskListUI() override;
  QString GetClass() const override { return QStringLiteral("DiskListUI"); }

  // Puts `row` into the list as a new node under `parent` (the top level for null), after the
  // parent's whole subtree; answers the node, or null when the list refused the row (it is
  // then destroyed). A row under a closed or hidden parent starts hidden.
  Node* AddNodeRow(Node* parent, std::unique_ptr<CListImageTextNodeUI> row);
  // Opens or closes a node: the rows below it follow, each shown exactly when its parent is
  // open and shown. A node whose row is hidden only records the request.
  void SetChildVisibility(Node* node, bool open) override;

  // The disk rows, in the order the page added them.
  std::vector<Node*>& DiskNodes() { return diskNodes_; }
  // The first disk node whose row has this tag, or null.
  Node* FindDiskNode(std::uint64_t tag) const;

  bool RemoveNode(Node* node) override;
  bool RemoveRow(int index) override;
  void RemoveAllRows() override;

 private:
  std::vector<Node*> diskNodes_;
};

}  // namespace forge::ui
