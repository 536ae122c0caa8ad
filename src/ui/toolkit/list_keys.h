// The keyboard of lists beyond the arrow keys of Qt's row view: Return or Enter on the current
// row does what a double click on it does ("list_item_dbclick"), and in a list whose rows form
// a tree (ExpandableRows) Right opens the current row and Left closes it.
//
// Every window gives its lists these keys when it is created. UI thread only.
#pragma once

namespace forge::ui {

class ListUI;

void InstallListKeys(ListUI& list);

}  // namespace forge::ui
