// Lists on the accessibility bus: the row view of a ListUI is a table of its shown rows (rows
// hidden under a closed node are left out, as the view leaves them out), one cell per column.
// A list of one column is a list of items; a list that implements ExpandableRows is a tree
// whose rows say whether they can open and are open.
//
// Everything is read through the list's public interface when asked (rows, texts, selection,
// the view's current row), so derived lists are covered as they are. Cells:
//   name         the cell's text without inline markup;
//   description  the row's tooltip (ListRow::ToolTip);
//   state        selectable, selected, focused (the view's current row while it has the
//                focus), expandable and expanded (trees);
//   actions      "press" selects the row as a click does (the list sends "itemselect" and
//                "itemclick"), "activate" opens it as a double click does
//                ("list_item_dbclick"), "toggle" opens or closes a tree row.
//
// UI thread only.
#pragma once

class QAccessibleInterface;

namespace forge::ui {

class ListUI;

// Implemented by lists whose rows form a tree (a row's children follow it with a higher
// level); rows are the list's indexes.
class ExpandableRows {
 public:
  virtual ~ExpandableRows() = default;
  virtual bool RowHasChildren(int row) const = 0;
  virtual bool IsRowExpanded(int row) const = 0;
  // Opens or closes a row as a click on its fold button does.
  virtual void ExpandRow(int row, bool expand) = 0;
};

// The interface of a list's row view (ListUI::View()).
QAccessibleInterface* MakeListAccessible(ListUI& list);

}  // namespace forge::ui
