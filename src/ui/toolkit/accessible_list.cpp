/*
 * Presents a ListUI's row view as an accessible table, list or tree whose cells are small
 * CellAccessible objects made on demand. ListAccessible converts between shown rows, which are the
 * view's model rows, and the list's own indexes, and it answers table, selection, hit-test and
 * focus queries. It keeps one registered cell per (shown row, column) in cells_. The whole cache
 * is dropped whenever rows are inserted, removed, reset or re-laid out, because a cell only
 * remembers its coordinates. Cells read their text, tooltip, geometry and state from the list on
 * each query. They carry out press, activate and toggle through the list and the notifications of
 * its window.
 */
#include "ui/toolkit/accessible_list.h"

#include <QAbstractItemModel>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>
#include <map>
#include <utility>
#include <vector>

#include "ui/toolkit/accessible.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {

namespace {

// There is no standard Qt name for a double-click action, so this one is defined here; press and
// toggle use Qt's names.
const QString kActivateAction = QStringLiteral("activate");

// Declared ahead because cells call back into their table.
class ListAccessible;

// One cell; `row` counts the shown rows, as the view does.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
 public:
  // Cells are registered by ListAccessible::cellAt and deleted by ForgetCells, which also runs in
  // the table's destructor, so the cache never keeps a cell longer than its table.
  CellAccessible(const ListAccessible* table, int row, int column)
      : table_(table), row_(row), column_(column) {}

  bool isValid() const override;
  // A cell is not a QObject; Qt finds it through the id it was registered under.
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  // Only the table-cell and action interfaces are offered; every other request gets null.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  // Each cell covers exactly one row and one column.
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  const ListAccessible* table_;
  int row_;
  int column_;
};

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  // The Table role given here is only the initial one; role() works it out again on each query.
  explicit ListAccessible(ListUI& list)
      : QAccessibleWidget(list.View(), QAccessible::Table), list_(&list) {
    // Rows come and go: the cells made so far name other rows then.
    QAbstractItemModel* model = list.View()->model();
    // A cell only knows its row and column, so after rows move its coordinates point at other rows
    // and the cells must be discarded.
    const auto forget = [this] { ForgetCells(); };
    // The view is the context object, so these connections end if the view is destroyed. The
    // destructor also disconnects them, because the interface can be destroyed before the view.
    connections_ = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, list.View(), forget),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, list.View(), forget),
        QObject::connect(model, &QAbstractItemModel::modelReset, list.View(), forget),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, list.View(), forget),
    };
  }

  ~ListAccessible() override {
    for (const auto& connection : connections_) QObject::disconnect(connection);
    ForgetCells();
  }

  ListUI* List() const { return list_; }
  QTreeView* View() const { return static_cast<QTreeView*>(widget()); }
  // Null unless the list's dynamic type also implements ExpandableRows; also null once the list is
  // gone, since the QPointer then holds null.
  ExpandableRows* Tree() const { return dynamic_cast<ExpandableRows*>(list_.data()); }

  // Rows of the table are the view's model rows, the list's shown rows. The list's index of a
  // shown row, or -1.
  int ListIndex(int shownRow) const {
    // Example: list rows 0 to 4 where row 1 is a closed node over rows 2 and 3 leaves shown rows
    // 0, 1 and 4, so ListIndex(2) is 4.
    const ListRow* row = list_ ? list_->ShownRow(shownRow) : nullptr;
    return row ? list_->IndexOf(row) : -1;
  }
  int ShownRow(int listIndex) const {
    // The reverse mapping; -1 once the list is gone. selectedRows treats any negative result as a
    // row that is not shown.
    return list_ ? list_->ShownIndexOf(list_->RowAt(listIndex)) : -1;
  }
  QModelIndex ModelIndex(int shownRow, int column) const {
    // The column matters because visualRect differs per cell.
    return View()->model()->index(shownRow, column);
  }

  // The interface becomes invalid as soon as the list is destroyed, even while the view still
  // exists.
  bool isValid() const override { return QAccessibleWidget::isValid() && list_; }

  QAccessible::Role role() const override {
    if (Tree()) return QAccessible::Tree;
    // A tree wins over everything else; otherwise more than one column makes a table and a single
    // column a list.
    return list_ && list_->ColumnCount() > 1 ? QAccessible::Table : QAccessible::List;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && list_) {
      const QString name = AccessibleName(*list_);
      if (!name.isEmpty()) return name;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // Extended selection is the only mode reported as multi-selectable.
    if (View()->selectionMode() == QAbstractItemView::ExtendedSelection) {
      state.multiSelectable = true;
      state.extSelectable = true;
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // Children are the cells in row-major order: index = row × columns + column. With three columns,
  // child 7 is row 2, column 1.
  int childCount() const override { return rowCount() * columnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    // A list without columns has no children, which also avoids dividing by zero.
    if (index < 0 || columns == 0) return nullptr;
    return cellAt(index / columns, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    // Only cells whose table is this one are counted. The const_cast is needed because
    // tableCellInterface() is not const.
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (!cell || cell->table() != this) return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Qt passes screen coordinates, so they are mapped into the viewport before the hit test.
    const QPoint point = View()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = View()->indexAt(point);
    if (!index.isValid()) return nullptr;
    return cellAt(index.row(), index.column());
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = View()->currentIndex();
    if (!current.isValid()) return nullptr;
    return cellAt(current.row(), current.column());
  }

  // The table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Out-of-range coordinates give null and create no cache entry. A new map entry is
  // value-initialised to 0, which marks a cell that has not been made yet; it is then made once
  // and reused.
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount()) return nullptr;
    auto& id = cells_[{row, column}];
    if (!id) id = QAccessible::registerAccessibleInterface(new CellAccessible(this, row, column));
    return QAccessible::accessibleInterface(id);
  }
  // Each selected row counts all of its columns.
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
      for (int column = 0; column < columnCount(); ++column) cells.push_back(cellAt(row, column));
    }
    return cells;
  }
  // A column's description is the accessible name of the matching header item.
  QString columnDescription(int column) const override {
    if (!list_ || !list_->Header()) return {};
    const ControlUI* item = list_->Header()->ItemAt(column);
    return item ? AccessibleName(*item) : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return list_ ? list_->ColumnCount() : 0; }
  int rowCount() const override { return list_ ? list_->ShownRowCount() : 0; }
  QList<int> selectedColumns() const override { return {}; }
  // Selection comes from the list's own indexes, mapped to shown rows; selected rows under a
  // closed node are left out.
  QList<int> selectedRows() const override {
    QList<int> rows;
    if (!list_) return rows;
    for (int index : list_->SelectedIndexes()) {
      const int shown = ShownRow(index);
      if (shown >= 0) rows.push_back(shown);
    }
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override {
    // The row must still map to a list row. The selected flag is read from the view's selection
    // model.
    return ListIndex(row) >= 0 && View()->selectionModel()->isRowSelected(row, {});
  }
  // In extended mode the row is added through the selection model, so other selected rows stay
  // selected. In other modes the list's SelectRow decides.
  bool selectRow(int row) override {
    const int index = ListIndex(row);
    if (index < 0) return false;
    if (View()->selectionMode() == QAbstractItemView::ExtendedSelection) {
      View()->selectionModel()->select(ModelIndex(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
      return true;
    }
    return list_->SelectRow(index);
  }
  bool selectColumn(int) override { return false; }
  // Deselection always goes through the view's selection model, whatever the mode.
  bool unselectRow(int row) override {
    if (ListIndex(row) < 0) return false;
    View()->selectionModel()->select(ModelIndex(row, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
  }
  bool unselectColumn(int) override { return false; }
  // A data change keeps the row and column layout, so the cells stay; any other change discards
  // them.
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) ForgetCells();
  }

 private:
  // Const so that const callers can use it; the cache is mutable. Deleting the ids invalidates any
  // cell interfaces that clients still hold.
  void ForgetCells() const {
    for (const auto& [key, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  QPointer<ListUI> list_;
  std::vector<QMetaObject::Connection> connections_;
  // Keyed by (shown row, column); mutable so that the const cellAt can fill it.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

bool CellAccessible::isValid() const {
  // A cell is valid while its table is valid and its coordinates are still inside the current row
  // and column counts.
  return table_->isValid() && row_ < table_->rowCount() && column_ < table_->columnCount();
}

QAccessibleInterface* CellAccessible::parent() const {
  return const_cast<ListAccessible*>(table_);
}

QAccessibleInterface* CellAccessible::table() const { return parent(); }

QString CellAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name && t != QAccessible::Description) return {};
  // The name is the cell's own text without markup; the description is the tooltip of the whole
  // row. Other text kinds are empty.
  const int index = table_->ListIndex(row_);
  const ListRow* row = table_->List() ? table_->List()->RowAt(index) : nullptr;
  if (!row) return {};
  return t == QAccessible::Name ? PlainText(row->Text(column_)) : row->ToolTip();
}

// The cell's area in viewport coordinates, converted to screen coordinates; an empty area gives an
// empty rect.
QRect CellAccessible::rect() const {
  const int index = table_->ListIndex(row_);
  if (index < 0) return {};
  QTreeView* view = table_->View();
  const QRect area = view->visualRect(table_->ModelIndex(row_, column_));
  if (area.isEmpty()) return {};
  return QRect(view->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::Role CellAccessible::role() const {
  if (table_->Tree()) return QAccessible::TreeItem;
  return table_->columnCount() > 1 ? QAccessible::Cell : QAccessible::ListItem;
}

QAccessible::State CellAccessible::state() const {
  QAccessible::State state;
  const int index = table_->ListIndex(row_);
  QTreeView* view = table_->View();
  // A row that no longer maps to a list row is reported as invalid with no other flags.
  if (index < 0) {
    state.invalid = true;
    return state;
  }
  state.selectable = true;
  state.focusable = true;
  state.selected = view->selectionModel()->isRowSelected(row_, {});
  // Focused means the view has focus and its current index is on this row, in whatever column.
  state.focused = view->hasFocus() && view->currentIndex().row() == row_;
  // Offscreen means the cell's area misses the visible viewport, for example because it has been
  // scrolled away.
  state.offscreen =
      !view->visualRect(table_->ModelIndex(row_, column_)).intersects(view->viewport()->rect());
  if (!view->isEnabled()) state.disabled = true;
  // Only tree rows that have children report expandable, expanded and collapsed.
  if (ExpandableRows* tree = table_->Tree(); tree && tree->RowHasChildren(index)) {
    state.expandable = true;
    state.expanded = tree->IsRowExpanded(index);
    state.collapsed = !state.expanded;
  }
  if (view->selectionMode() == QAbstractItemView::ExtendedSelection) {
    state.multiSelectable = true;
    state.extSelectable = true;
  }
  return state;
}

bool CellAccessible::isSelected() const { return state().selected; }

QStringList CellAccessible::actionNames() const {
  // Press and activate are always listed; toggle is added only for tree rows with children.
  QStringList names{pressAction(), kActivateAction};
  const int index = table_->ListIndex(row_);
  if (ExpandableRows* tree = table_->Tree(); tree && index >= 0 && tree->RowHasChildren(index)) {
    names.push_back(toggleAction());
  }
  return names;
}

void CellAccessible::doAction(const QString& actionName) {
  ListUI* list = table_->List();
  const int index = table_->ListIndex(row_);
  // Nothing happens when the list is gone, the row no longer maps to a list row, or the list is
  // disabled.
  if (!list || index < 0 || !list->isEnabled()) return;
  ListRow* row = list->RowAt(index);
  SkinWindow* window = list->Window();
  if (actionName == pressAction()) {
    // Press moves the current index, selects the row through the list, then sends the item-click
    // notification with the row and its index to the window.
    list->View()->setCurrentIndex(table_->ModelIndex(row_, column_));
    list->SelectRow(index);
    Notification click{QString::fromUtf16(notify::kItemClick), list, row, index, 0, {}};
    if (window) window->SendNotify(click);
  } else if (actionName == kActivateAction) {
    // Activate only sends the double-click notification; it does not change the selection.
    Notification open{QString::fromUtf16(notify::kListItemDbClick), list, row, index, 0, {}};
    if (window) window->SendNotify(open);
  } else if (actionName == toggleAction()) {
    if (ExpandableRows* tree = table_->Tree(); tree && tree->RowHasChildren(index)) {
      // Toggle flips the row's open state, as a click on its fold button would.
      tree->ExpandRow(index, !tree->IsRowExpanded(index));
    }
  }
}

}  // namespace

// Returned to Qt's factory mechanism, which registers the interface and owns it from then on.
QAccessibleInterface* MakeListAccessible(ListUI& list) { return new ListAccessible(list); }

}  // namespace forge::ui
