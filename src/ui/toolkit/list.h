// Lists: rows with a text and an optional image per column, on Qt's model/view, so that lists
// of 100,000 rows scroll smoothly and change quickly: a row knows its own position (no search),
// rows come and go in batches with one model change per contiguous block, and hidden rows are
// not rows of the view at all (the view's model holds only the visible rows).
//
//   ListUI            the list (class "ListUI"): an optional ListHeader from the layout above
//                     the rows.
//   ListHeaderUI      the header row (class "ListHeaderUI"), a horizontal layout of
//   ListHeaderItemUI  column headers (class "ListHeaderItemUI"); their widths are the columns'.
//   ListRow           one row (class "ListImageTextElementUI"); not a widget. Derived row
//                     classes may add their own data and class name.
//
// List attributes beyond ControlUI's: itemheight, itemfont, itemtextcolor,
// itemselectedtextcolor, itembkcolor, itemaltbkcolor, itemhotbkcolor, itemselectedbkcolor,
// itemlinecolor, itemtextpadding "l,t,r,b", itemshowhtml (row texts carry inline markup),
// itemendellipsis (default true), multiselect, header ("hidden" hides the header).
//
// Notifications, sender the list:
//   "itemselect"         the selected row changed (wParam new index or -1, lParam old index);
//   "itemclick"          a row was clicked (Notification::row);
//   "list_item_dbclick"  a row was double-clicked (Notification::row);
//   "menu"               right click, when the layout sets menu="true" (Notification::row is
//                        the row under the mouse or null; point in window coordinates).
//
// Ownership: the list owns its rows; removing a row destroys it. UI thread only.
#pragma once

#include <QIcon>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"

class QTreeView;
class QWheelEvent;

namespace forge::ui {

class ListUI;

class ListRow {
 public:
  ListRow() = default;
  virtual ~ListRow();
  ListRow(const ListRow&) = delete;
  ListRow& operator=(const ListRow&) = delete;

  virtual QString GetClass() const { return QStringLiteral("ListImageTextElementUI"); }

  QString Text(int column) const;
  void SetText(int column, const QString& text);
  // An image string drawn over the row's first column ("dest" relative to the cell).
  QString Image() const { return image_; }
  void SetImage(const QString& imageString);
  // A small icon in front of the first column's text.
  QIcon Icon() const { return icon_; }
  void SetIcon(const QIcon& icon);
  // Pixels by which the first column's icon and text move right (the level of a tree row).
  int Indent() const { return indent_; }
  void SetIndent(int pixels);
  std::uint64_t Tag() const { return tag_; }
  void SetTag(std::uint64_t tag) { tag_ = tag; }
  QString UserData() const { return userData_; }
  void SetUserData(const QString& data) { userData_ = data; }
  // Shown when the pointer rests on the row, and the description of its cells on the
  // accessibility bus; plain text (no markup). Empty: none.
  QString ToolTip() const { return toolTip_; }
  void SetToolTip(const QString& text) { toolTip_ = text; }

  // A hidden row takes no room in the list (rows under a closed node, for example). Many rows
  // change at once faster through ListUI::SetRowsVisible.
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);

  // The list the row is in, or null.
  ListUI* Owner() const { return owner_; }
  // Position in the owner, -1 without one.
  int Index() const;

 private:
  friend class ListUI;
  void Changed();
  ListUI* owner_ = nullptr;
  // Position among the owner's rows and among its visible rows; either may be stale (the
  // owner renumbers on demand).
  int index_ = -1;
  int shownIndex_ = -1;
  std::vector<QString> texts_;
  QString image_;
  QIcon icon_;
  int indent_ = 0;
  std::uint64_t tag_ = 0;
  QString userData_;
  QString toolTip_;
  bool visible_ = true;
};

class ListHeaderItemUI : public LabelUI {
 public:
  explicit ListHeaderItemUI(QWidget* parent = nullptr);
  QString GetClass() const override { return QStringLiteral("ListHeaderItemUI"); }
};

class ListHeaderUI : public HorizontalLayoutUI {
 public:
  using HorizontalLayoutUI::HorizontalLayoutUI;
  QString GetClass() const override { return QStringLiteral("ListHeaderUI"); }
  void Arrange() override;
};

class ListUI : public VerticalLayoutUI {
 public:
  explicit ListUI(QWidget* parent = nullptr);
  ~ListUI() override;
  QString GetClass() const override { return QStringLiteral("ListUI"); }
  bool SetAttribute(const QString& name, const QString& value) override;
  // A ListHeader becomes the header; other controls are refused.
  bool AddAt(ControlUI* control, int index) override;
  void Arrange() override;

  ListHeaderUI* Header() const { return header_; }
  // The height of a row in pixels ("itemheight").
  int ItemHeight() const { return itemHeight_; }
  int ColumnCount() const;

  // Rows. InsertRow answers the row now owned by the list, or null for an index out of range
  // (the row is then destroyed).
  virtual ListRow* InsertRow(int index, std::unique_ptr<ListRow> row);
  ListRow* AddRow(std::unique_ptr<ListRow> row);
  // Many rows at once, in their order, starting at `index` (false, and the rows destroyed, for
  // an index out of range). One change of the view for them all.
  bool InsertRows(int index, std::vector<std::unique_ptr<ListRow>> rows);
  bool AddRows(std::vector<std::unique_ptr<ListRow>> rows);
  virtual bool RemoveRow(int index);
  bool RemoveRow(ListRow* row);
  // Removes the rows at these indexes (any order; indexes out of range are ignored); answers
  // how many went. A removed selected row leaves no row selected.
  int RemoveRows(std::vector<int> indexes);
  virtual void RemoveAllRows();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  ListRow* RowAt(int index) const;
  // Amortised constant time.
  int IndexOf(const ListRow* row) const;
  // Shows or hides the rows first..last (indexes, both included) as `visible` answers for each.
  template <class Visible>
  void SetRowsVisible(int first, int last, Visible&& visible) {
    BeginVisibility();
    for (int i = std::max(first, 0); i <= last && i < RowCount(); ++i) {
      ListRow* row = rows_[static_cast<size_t>(i)].get();
      const bool shown = visible(*row);
      if (shown != row->visible_) {
        ChangeVisibility(row, i, shown);
      } else if (shown) {
        FlushVisibilityRun();  // a shown row between two changes parts their runs
      }
    }
    EndVisibility();
  }
  // The rows the view shows, in order: model row `shownIndex` of the view is ShownRow(shownIndex).
  int ShownRowCount() const { return static_cast<int>(shown_.size()); }
  ListRow* ShownRow(int shownIndex) const;
  // A row's position among the shown rows, -1 for a hidden row or a row of another list.
  int ShownIndexOf(const ListRow* row) const;

  // Selection. SelectRow(-1) clears it; with `sendNotification` a change sends "itemselect".
  bool SelectRow(int index, bool sendNotification = true);
  int SelectedIndex() const;
  std::vector<int> SelectedIndexes() const;

  // Vertical scrolling in pixels.
  int ScrollPosition() const;
  void SetScrollPosition(int position);
  int ScrollRange() const;  // the largest position

  QTreeView* View() const;

 protected:
  // A wheel turn over the rows; answer true when handled (the default scrolls by Qt's rule).
  virtual bool OnWheel(QWheelEvent& event);

 private:
  class Model;
  class Delegate;
  class RowView;
  friend class ListRow;
  friend class ListHeaderUI;
  friend class RowView;
  void RowChanged(ListRow* row);
  void SyncColumns();
  // The position among the shown rows that a row shown at list index `index` takes: that of the
  // first shown row at or after it.
  int ShownPositionAt(int index) const;
  // The list index of the row at a model row of the view, -1 for none.
  int IndexOfShown(int shownIndex) const;
  // Visibility changes, gathered into runs of neighbouring shown positions: one model change
  // per run.
  void BeginVisibility();
  void ChangeVisibility(ListRow* row, int index, bool visible);
  void FlushVisibilityRun();
  void EndVisibility();
  // Where the changes are too scattered for single model changes, the view's model is reset
  // around them instead; the selected rows stay selected and the scroll position stays.
  void BeginModelReset();
  void EndModelReset();
  void UpdateLastSelected();

  ListHeaderUI* header_ = nullptr;
  ControlUI* body_ = nullptr;
  RowView* view_ = nullptr;
  Model* model_ = nullptr;
  Delegate* delegate_ = nullptr;
  std::vector<std::unique_ptr<ListRow>> rows_;
  std::vector<ListRow*> shown_;  // the visible rows, in order: the view's model rows
  // Rows from these positions on may carry stale positions (rows_ and shown_).
  mutable int staleFrom_ = 0;
  mutable int shownStaleFrom_ = 0;
  // The run of visibility changes being gathered.
  struct VisibilityRun {
    bool showing = false;
    int position = -1;  // shown position where the run starts; -1: no run
    std::vector<ListRow*> rows;
  } run_;
  int runsFlushed_ = 0;
  bool resetting_ = false;
  std::vector<ListRow*> resetSelection_;
  int resetScroll_ = 0;
  bool quiet_ = false;
  int lastSelected_ = -1;

  // Row look.
  friend class Delegate;
  int itemHeight_ = 28;
  int itemFont_ = -1;
  QColor itemTextColor_ = QColor(0xFF1F2933);
  QColor itemSelectedTextColor_ = QColor(0xFF1F2933);
  QColor itemBkColor_;
  QColor itemAltBkColor_;
  QColor itemHotBkColor_ = QColor(0xFFF0F4F8);
  QColor itemSelectedBkColor_ = QColor(0xFFDCEBFF);
  QColor itemLineColor_;
  QMargins itemTextPadding_ = QMargins(8, 0, 8, 0);
  bool itemShowHtml_ = false;
  bool itemEndEllipsis_ = true;
};

}  // namespace forge::ui
