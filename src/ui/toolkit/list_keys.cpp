/*
 * Adds keyboard handling to a list's row view through an event filter. Return or Enter on the
 * current row sends the list's double-click notification to its window. In lists that are also
 * ExpandableRows, Right and Left open or close a current row that has children. A key pressed with
 * any modifier, or with no current row, is passed on to the view.
 */
#include "ui/toolkit/list_keys.h"

#include <QKeyEvent>
#include <QTreeView>

#include "ui/toolkit/accessible_list.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {

namespace {

class ListKeys : public QObject {
 public:
  // The view is the filter's Qt parent, so the filter is deleted together with the view.
  explicit ListKeys(ListUI& list) : QObject(list.View()), list_(list) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // The view's rows are the list's shown rows.
    const ListRow* current = list_.ShownRow(list_.View()->currentIndex().row());
    if (!current || key.modifiers() != Qt::NoModifier) return false;
    // IndexOf turns the shown row back into the list's own index, which is the index RowAt and the
    // tree calls receive.
    const int row = list_.IndexOf(current);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
      if (auto* window = list_.Window()) {
        Notification open{QString::fromUtf16(notify::kListItemDbClick), &list_, list_.RowAt(row),
                          row, 0, {}};
        window->SendNotify(open);
      }
      // Return is consumed even when the list has no window.
      return true;
    }
    auto* tree = dynamic_cast<ExpandableRows*>(&list_);
    if (!tree || !tree->RowHasChildren(row)) return false;
    if (key.key() == Qt::Key_Right || key.key() == Qt::Key_Left) {
      const bool open = key.key() == Qt::Key_Right;
      // ExpandRow is called only when the state changes, but the key is consumed either way.
      if (tree->IsRowExpanded(row) != open) tree->ExpandRow(row, open);
      return true;
    }
    return false;
  }

 private:
  ListUI& list_;
};

}  // namespace

void InstallListKeys(ListUI& list) { list.View()->installEventFilter(new ListKeys(list)); }

}  // namespace forge::ui
