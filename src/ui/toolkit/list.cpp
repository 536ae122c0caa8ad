/*
 * Keeps a list's rows in rows_ (owned, in list order) and in shown_ (the visible subset, in the
 * same order), and exposes shown_ to a QTreeView through a flat table model, so model row n of the
 * view is shown_[n]. Insertions, removals and visibility changes edit shown_ between the model's
 * begin and end calls, with one pair per contiguous block, or reset the model once the blocks pass
 * kMostModelChanges. Rows cache their positions in both vectors. staleFrom_ and shownStaleFrom_
 * mark where those caches may be wrong, and IndexOf and ShownIndexOf renumber from there on
 * demand. The delegate and RowView paint each row from the list's item attributes, and selection,
 * clicks and context menus become notifications sent through the window.
 */
#include "ui/toolkit/list.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWheelEvent>
#include <algorithm>

#include "ui/toolkit/attributes.h"
#include "ui/toolkit/markup.h"
#include "ui/toolkit/skin_image.h"
#include "ui/toolkit/skin_window.h"

namespace forge::ui {

namespace {

// Side of the square each row icon is painted in, centred vertically in the first column's cell.
constexpr int kIconSize = 16;

}  // namespace

// ---- ListRow -------------------------------------------------------------------------------

ListRow::~ListRow() = default;

// Negative columns, and columns past the texts set so far, read as an empty string.
QString ListRow::Text(int column) const {
  if (column < 0 || column >= static_cast<int>(texts_.size())) return {};
  return texts_[static_cast<size_t>(column)];
}

// texts_ grows to reach the column, so texts may be set in any order and skipped columns stay
// empty. Example: SetText(3, ...) on a row with one text makes texts_ four long.
void ListRow::SetText(int column, const QString& text) {
  if (column < 0) return;
  if (column >= static_cast<int>(texts_.size())) texts_.resize(static_cast<size_t>(column) + 1);
  texts_[static_cast<size_t>(column)] = text;
  Changed();
}

void ListRow::SetImage(const QString& imageString) {
  image_ = imageString;
  Changed();
}

void ListRow::SetIcon(const QIcon& icon) {
  icon_ = icon;
  Changed();
}

void ListRow::SetIndent(int pixels) {
  indent_ = pixels;
  Changed();
}

// Without a list only the flag changes. In a list the change goes through SetRowsVisible over this
// one index, so shown_ and the view's model follow the flag; the comparison above makes a repeated
// call do nothing.
void ListRow::SetVisible(bool visible) {
  if (visible_ == visible) return;
  if (!owner_) {
    visible_ = visible;
    return;
  }
  const int index = owner_->IndexOf(this);
  owner_->SetRowsVisible(index, index, [visible](const ListRow&) { return visible; });
}

int ListRow::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

// Every setter ends here; the owner repaints the row only when it is in shown_.
void ListRow::Changed() {
  if (owner_) owner_->RowChanged(this);
}

// ---- model, delegate, view -----------------------------------------------------------------

class ListUI::Model : public QAbstractTableModel {
 public:
  explicit Model(ListUI* list) : QAbstractTableModel(list), list_(list) {}

  // A flat table: only the invisible root has children, and its rows are shown_, so hidden rows
  // never reach the view.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : list_->ShownRowCount();
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : list_->ColumnCount();
  }
  // Only the tooltip and display roles answer; colours, fonts and the rest come from the delegate
  // reading the list's item attributes.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const ListRow* row = list_->ShownRow(index.row());
    if (role == Qt::ToolTipRole) {
      if (!row || row->ToolTip().isEmpty()) return {};
      return row->ToolTip();
    }
    if (role != Qt::DisplayRole) return {};
    return row ? row->Text(index.column()) : QString();
  }

  void BeginInsert(int first, int last) { beginInsertRows({}, first, last); }
  void EndInsert() { endInsertRows(); }
  void BeginRemove(int first, int last) { beginRemoveRows({}, first, last); }
  void EndRemove() { endRemoveRows(); }
  // A reset with nothing changed between begin and end, which makes the view ask columnCount again
  // after the header changes.
  void ColumnsChanged() {
    beginResetModel();
    endResetModel();
  }
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  // Covers every column of the shown row; std::max keeps the last column at 0 when columnCount
  // would be 0.
  void RowChanged(int index) {
    emit dataChanged(this->index(index, 0), this->index(index, std::max(0, columnCount({}) - 1)));
  }

 private:
  ListUI* list_;
};

class ListUI::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(ListUI* list) : QStyledItemDelegate(list), list_(list) {}

  // Every row is itemHeight_ tall; the column widths come from SyncColumns.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(10, list_->itemHeight_);
  }

  // Background precedence, lowest to highest, is itemBkColor_, then itemAltBkColor_ on odd shown
  // rows, then hot, then selected, and each step applies only with a valid colour. Example: shown
  // row 3, hovered and selected with every colour set, paints itemSelectedBkColor_; with no
  // selected colour it paints the hot one.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const ListRow* row = list_->ShownRow(index.row());
    auto* window = list_->Window();
    if (!row || !window) return;
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hot = option.state & QStyle::State_MouseOver;
    QColor background = list_->itemBkColor_;
    if (list_->itemAltBkColor_.isValid() && index.row() % 2 == 1) {
      background = list_->itemAltBkColor_;
    }
    if (hot && list_->itemHotBkColor_.isValid()) background = list_->itemHotBkColor_;
    if (selected && list_->itemSelectedBkColor_.isValid()) {
      background = list_->itemSelectedBkColor_;
    }
    painter->save();
    // An invalid colour draws nothing, so the view's transparent base shows through.
    if (background.isValid()) painter->fillRect(cell, background);
    // A one-pixel separator along the cell's bottom edge.
    if (list_->itemLineColor_.isValid()) {
      painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), list_->itemLineColor_);
    }
    QRect textArea = cell.marginsRemoved(list_->itemTextPadding_);
    // Indent, image and icon belong to the first column only; the icon's space then pushes the
    // text right.
    if (index.column() == 0) {
      textArea.setLeft(textArea.left() + row->Indent());
      // The image is drawn over the whole cell, not the padded text area.
      if (!row->Image().isEmpty()) DrawSkinImage(*painter, cell, row->Image(), window->Package());
      if (!row->Icon().isNull()) {
        const QRect iconArea(textArea.left(), cell.top() + (cell.height() - kIconSize) / 2,
                             kIconSize, kIconSize);
        row->Icon().paint(painter, iconArea);
        textArea.setLeft(iconArea.right() + 7);
      }
    }
    const QString text = row->Text(index.column());
    const QColor color = selected ? list_->itemSelectedTextColor_ : list_->itemTextColor_;
    // Markup goes through DrawMarkup; a negative font index inside the markup falls back to the
    // list's itemFont_.
    if (list_->itemShowHtml_) {
      MarkupStyle style;
      style.color = color;
      style.elide = list_->itemEndEllipsis_;
      DrawMarkup(
          *painter, textArea, ParseMarkup(text),
          [window, font = list_->itemFont_](int i) { return window->Font(i < 0 ? font : i); },
          window->Package(), style);
    } else {
      painter->setFont(window->Font(list_->itemFont_));
      painter->setPen(color);
      // Clipping keeps long text out of neighbouring cells when eliding is off.
      painter->setClipRect(textArea);
      const QString shown = list_->itemEndEllipsis_ ? painter->fontMetrics().elidedText(
                                                          text, Qt::ElideRight, textArea.width())
                                                    : text;
      painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    // save and restore keep one cell's font, pen and clip from leaking into the next.
    painter->restore();
  }

 private:
  ListUI* list_;
};

class ListUI::RowView : public QTreeView {
 public:
  RowView(ListUI* list, QWidget* parent) : QTreeView(parent), list_(list) {}

 protected:
  // Replaces QTreeView's row painting. Every column goes through the delegate with its selected
  // and mouse-over states rebuilt: selection from the selection model per row, and hover from
  // hotRow_. The whole row therefore highlights together, not just the cell under the pointer.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& options,
               const QModelIndex& index) const override {
    const int columns = model()->columnCount({});
    for (int column = 0; column < columns; ++column) {
      const QModelIndex cell = index.siblingAtColumn(column);
      QStyleOptionViewItem option = options;
      option.rect = visualRect(cell);
      // The last cell reaches the viewport's right edge so the row background fills the full
      // width.
      if (column == columns - 1) option.rect.setRight(viewport()->width() - 1);
      option.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
      if (selectionModel()->isRowSelected(index.row(), {})) option.state |= QStyle::State_Selected;
      if (index.row() == hotRow_) option.state |= QStyle::State_MouseOver;
      itemDelegate()->paint(painter, option, cell);
    }
  }

  // Below the last row indexAt gives an invalid index with row -1, which clears the hot row.
  void mouseMoveEvent(QMouseEvent* event) override {
    SetHotRow(indexAt(event->position().toPoint()).row());
    QTreeView::mouseMoveEvent(event);
  }

  void leaveEvent(QEvent* event) override {
    SetHotRow(-1);
    QTreeView::leaveEvent(event);
  }

  // OnWheel answers false by default, so Qt scrolls unless a derived list takes the event.
  void wheelEvent(QWheelEvent* event) override {
    if (list_->OnWheel(*event)) {
      event->accept();
      return;
    }
    QTreeView::wheelEvent(event);
  }

 private:
  // Repaints only when the hot row changes, not on every mouse move.
  void SetHotRow(int row) {
    if (row == hotRow_) return;
    hotRow_ = row;
    viewport()->update();
  }

  ListUI* list_;
  int hotRow_ = -1;
};

// ---- header --------------------------------------------------------------------------------

ListHeaderItemUI::ListHeaderItemUI(QWidget* parent) : LabelUI(parent) {}

// After the header lays out its items, the list copies their widths to the view's columns; a
// header outside a ListUI skips that step.
void ListHeaderUI::Arrange() {
  HorizontalLayoutUI::Arrange();
  if (auto* list = dynamic_cast<ListUI*>(parentWidget())) list->SyncColumns();
}

// ---- ListUI --------------------------------------------------------------------------------

ListUI::ListUI(QWidget* parent) : VerticalLayoutUI(parent) {
  // body_ is added first and is the area the view fills; SyncColumns sizes the view to body_'s
  // rect, and a header added later goes to position 0.
  body_ = new ControlUI();
  ContainerUI::AddAt(body_, 0);
  model_ = new Model(this);
  delegate_ = new Delegate(this);
  view_ = new RowView(this, body_);
  view_->setModel(model_);
  view_->setItemDelegate(delegate_);
  // The view's own header stays hidden; the ListHeaderUI in the layout takes its place and drives
  // the column widths.
  view_->setHeaderHidden(true);
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setUniformRowHeights(true);
  view_->setIndentation(0);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Per-pixel scrolling makes ScrollPosition and SetScrollPosition work in pixels.
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setMouseTracking(true);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->header()->setStretchLastSection(true);
  // A transparent base and no auto-fill let the list's own background show where rows paint none.
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  view_->setPalette(palette);
  view_->viewport()->setAutoFillBackground(false);
  view_->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }"
      "QScrollBar::handle:vertical { background: #C5CDD5; border-radius: 3px; min-height: 28px; }"
      "QScrollBar::handle:vertical:hover { background: #9AA5B1; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));

  // Compares against lastSelected_ so only a change of the first selected list index notifies.
  // lastSelected_ is updated even while quiet_ suppresses the notification, so a later change
  // reports the right previous index.
  QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const int now = SelectedIndex();
    const int before = lastSelected_;
    if (now == before) return;
    lastSelected_ = now;
    if (!quiet_) Notify(QString::fromUtf16(notify::kItemSelect), now, before);
  });
  // Shared by clicks, double clicks and the menu: it carries the row, its list index and the point
  // in window coordinates, and sends nothing without a window.
  const auto rowNotification = [this](const QString& type, const QModelIndex& index,
                                      QPoint viewportPoint) {
    auto* window = Window();
    if (!window) return;
    Notification notification{type,
                              this,
                              ShownRow(index.row()),
                              IndexOfShown(index.row()),
                              0,
                              view_->viewport()->mapTo(window, viewportPoint)};
    window->SendNotify(notification);
  };
  // Clicks report the cursor's position at the moment the signal arrives, mapped into the
  // viewport.
  QObject::connect(view_, &QAbstractItemView::clicked, this,
                   [this, rowNotification](const QModelIndex& index) {
                     rowNotification(QString::fromUtf16(notify::kItemClick), index,
                                     view_->viewport()->mapFromGlobal(QCursor::pos()));
                   });
  QObject::connect(view_, &QAbstractItemView::doubleClicked, this,
                   [this, rowNotification](const QModelIndex& index) {
                     rowNotification(QString::fromUtf16(notify::kListItemDbClick), index,
                                     view_->viewport()->mapFromGlobal(QCursor::pos()));
                   });
  QObject::connect(
      view_, &QWidget::customContextMenuRequested, this, [this, rowNotification](QPoint point) {
        // Sent only when the list is set to send menus; with no row under the point the row is
        // null and the index -1.
        if (!SendsMenu()) return;
        rowNotification(QString::fromUtf16(notify::kMenu), view_->indexAt(point), point);
      });
}

ListUI::~ListUI() {
  // The view goes first, so it asks the model nothing about rows being destroyed.
  delete view_;
  view_ = nullptr;
  // The rows are destroyed with rows_ after this body. Once detached, any call on one of them acts
  // as for a row without a list and does not reach the deleted view.
  for (auto& row : rows_) row->owner_ = nullptr;
}

// Unknown names go to VerticalLayoutUI and return without a repaint; every name handled here
// repaints the viewport, even when the value was refused.
bool ListUI::SetAttribute(const QString& name, const QString& value) {
  bool ok = true;
  if (name == u"itemheight") {
    int height = 0;
    // A height of 0 or less is refused, and the old height stays.
    ok = ReadInt(value, height) && height > 0;
    if (ok) itemHeight_ = height;
  } else if (name == u"itemfont") {
    ok = ReadInt(value, itemFont_);
  } else if (name == u"itemtextcolor") {
    ok = ReadColor(value, itemTextColor_);
  } else if (name == u"itemselectedtextcolor") {
    ok = ReadColor(value, itemSelectedTextColor_);
  } else if (name == u"itembkcolor") {
    ok = ReadColor(value, itemBkColor_);
  } else if (name == u"itemaltbkcolor") {
    ok = ReadColor(value, itemAltBkColor_);
  } else if (name == u"itemhotbkcolor") {
    ok = ReadColor(value, itemHotBkColor_);
  } else if (name == u"itemselectedbkcolor") {
    ok = ReadColor(value, itemSelectedBkColor_);
  } else if (name == u"itemlinecolor") {
    ok = ReadColor(value, itemLineColor_);
  } else if (name == u"itemtextpadding") {
    ok = ReadEdges(value, itemTextPadding_);
  } else if (name == u"itemshowhtml") {
    ok = ReadBool(value, itemShowHtml_);
  } else if (name == u"itemendellipsis") {
    ok = ReadBool(value, itemEndEllipsis_);
  } else if (name == u"multiselect") {
    bool multiple = false;
    ok = ReadBool(value, multiple);
    // Extended selection allows shift and control ranges; otherwise at most one row is selected.
    view_->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
  } else if (name == u"header") {
    // Only "hidden" and "visible" are accepted; without a header the value is checked but has
    // nothing to act on.
    ok = value == u"hidden" || value == u"visible";
    if (ok && header_) header_->SetVisible(value == u"visible");
  } else {
    return VerticalLayoutUI::SetAttribute(name, value);
  }
  view_->viewport()->update();
  return ok;
}

// The requested index is ignored, and the header goes to position 0. A second header, or any other
// control, returns false. The model reset lets the view pick up the header's column count before
// the widths are copied.
bool ListUI::AddAt(ControlUI* control, int) {
  auto* header = dynamic_cast<ListHeaderUI*>(control);
  if (!header || header_) return false;
  header_ = header;
  ContainerUI::AddAt(header, 0);
  model_->ColumnsChanged();
  SyncColumns();
  return true;
}

void ListUI::Arrange() {
  VerticalLayoutUI::Arrange();
  SyncColumns();
}

// At least one column, even without a header or with an empty one, so column 0 texts always have a
// cell.
int ListUI::ColumnCount() const { return header_ ? std::max(1, header_->Count()) : 1; }

// The range is checked before the row is wrapped in a vector; on any refusal the row is destroyed
// with the parameter.
ListRow* ListUI::InsertRow(int index, std::unique_ptr<ListRow> row) {
  if (!row || index < 0 || index > RowCount()) return nullptr;
  ListRow* raw = row.get();
  std::vector<std::unique_ptr<ListRow>> rows;
  rows.push_back(std::move(row));
  return InsertRows(index, std::move(rows)) ? raw : nullptr;
}

ListRow* ListUI::AddRow(std::unique_ptr<ListRow> row) {
  return InsertRow(RowCount(), std::move(row));
}

bool ListUI::AddRows(std::vector<std::unique_ptr<ListRow>> rows) {
  return InsertRows(RowCount(), std::move(rows));
}

// Null rows are dropped, and an empty batch succeeds with nothing changed. The shown position is
// read before rows_ changes, since afterwards the row at index is one of the new ones. The visible
// new rows are adjacent in shown_, so one insert covers them. Example: flags T,F,T with two
// visible rows inserted at 1 gives position 1 and model rows 1..2.
bool ListUI::InsertRows(int index, std::vector<std::unique_ptr<ListRow>> rows) {
  if (index < 0 || index > RowCount()) return false;
  std::erase_if(rows, [](const auto& row) { return !row; });
  if (rows.empty()) return true;
  const int position = ShownPositionAt(index);
  std::vector<ListRow*> shown;
  for (auto& row : rows) {
    row->owner_ = this;
    if (row->visible_) shown.push_back(row.get());
  }
  rows_.insert(rows_.begin() + index, std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  // Rows from index on have moved, so their cached positions are no longer trusted.
  staleFrom_ = std::min(staleFrom_, index);
  if (!shown.empty()) {
    model_->BeginInsert(position, position + static_cast<int>(shown.size()) - 1);
    shown_.insert(shown_.begin() + position, shown.begin(), shown.end());
    shownStaleFrom_ = std::min(shownStaleFrom_, position);
    model_->EndInsert();
  }
  return true;
}

bool ListUI::RemoveRow(int index) { return RemoveRows({index}) == 1; }

bool ListUI::RemoveRow(ListRow* row) { return RemoveRow(IndexOf(row)); }

namespace {

// Past this many separate blocks, one reset of the view costs less than a change per block.
constexpr int kMostModelChanges = 32;

}  // namespace

// The indexes are narrowed to a sorted, unique, in-range set, which takeRows and binary_search
// rely on.
int ListUI::RemoveRows(std::vector<int> indexes) {
  std::erase_if(indexes, [this](int index) { return index < 0 || index >= RowCount(); });
  if (indexes.empty()) return 0;
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());

  // The blocks of neighbouring shown positions that go.
  std::vector<std::pair<int, int>> blocks;  // first, last
  // Sorted list indexes give ascending shown positions, so adjacent positions merge into blocks.
  // Example: removing indexes 2, 3 and 5, shown at 2, 3 and 4, gives one block 2..4; a hidden row
  // adds no block.
  for (int index : indexes) {
    const int shown = ShownIndexOf(RowAt(index));
    if (shown < 0) continue;
    if (!blocks.empty() && blocks.back().second + 1 == shown) {
      blocks.back().second = shown;
    } else {
      blocks.emplace_back(shown, shown);
    }
  }
  // quiet_ keeps the selection changes below from sending itemselect; UpdateLastSelected then
  // records the result silently.
  quiet_ = true;
  // Qt would move the selection to a neighbour; a removed selected row leaves none selected.
  for (const auto& selected : view_->selectionModel()->selectedRows()) {
    const int index = IndexOfShown(selected.row());
    if (std::binary_search(indexes.begin(), indexes.end(), index)) {
      view_->selectionModel()->clear();
      break;
    }
  }
  std::vector<std::unique_ptr<ListRow>> removed;
  // One pass over rows_ with the sorted indexes splits the rows into kept and removed. Removed
  // rows are detached but stay alive in removed until the function returns, after the view has
  // been told.
  const auto takeRows = [&] {
    std::vector<std::unique_ptr<ListRow>> kept;
    kept.reserve(rows_.size() - indexes.size());
    auto next = indexes.begin();
    for (int i = 0; i < RowCount(); ++i) {
      auto& row = rows_[static_cast<size_t>(i)];
      if (next != indexes.end() && *next == i) {
        ++next;
        row->owner_ = nullptr;
        removed.push_back(std::move(row));
      } else {
        kept.push_back(std::move(row));
      }
    }
    rows_ = std::move(kept);
    staleFrom_ = std::min(staleFrom_, indexes.front());
  };
  // With more than kMostModelChanges blocks, the model is reset around the whole removal, keeping
  // the surviving selection and the scroll position.
  if (static_cast<int>(blocks.size()) > kMostModelChanges) {
    BeginModelReset();
    takeRows();
    // Removed rows are in no selection to restore.
    std::erase_if(resetSelection_, [](const ListRow* row) { return row->owner_ == nullptr; });
    EndModelReset();
  } else {
    // Blocks go from last to first, so each erase leaves the positions of earlier blocks valid.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
      model_->BeginRemove(block->first, block->second);
      shown_.erase(shown_.begin() + block->first, shown_.begin() + block->second + 1);
      shownStaleFrom_ = std::min(shownStaleFrom_, block->first);
      model_->EndRemove();
    }
    takeRows();
  }
  UpdateLastSelected();
  quiet_ = false;
  return static_cast<int>(removed.size());
}

// Moving rows_ out empties the list before the rows are detached and then destroyed at the end of
// the function. One model removal covers all shown rows. lastSelected_ is reset directly, so no
// itemselect is sent.
void ListUI::RemoveAllRows() {
  if (rows_.empty()) return;
  quiet_ = true;
  const bool anyShown = !shown_.empty();
  if (anyShown) model_->BeginRemove(0, ShownRowCount() - 1);
  auto rows = std::move(rows_);
  rows_.clear();
  shown_.clear();
  staleFrom_ = shownStaleFrom_ = 0;
  if (anyShown) model_->EndRemove();
  for (auto& row : rows) row->owner_ = nullptr;
  lastSelected_ = -1;
  quiet_ = false;
}

// Selected rows are kept as pointers because their shown positions may change across the reset.
// resetting_ tells ChangeVisibility to only set flags until EndModelReset.
void ListUI::BeginModelReset() {
  resetSelection_.clear();
  for (const auto& index : view_->selectionModel()->selectedRows()) {
    resetSelection_.push_back(ShownRow(index.row()));
  }
  resetScroll_ = ScrollPosition();
  resetting_ = true;
  model_->BeginReset();
}

// shown_ is rebuilt from every row's flag in list order, and all shown positions are marked stale.
// Saved rows that are still shown are selected again, while hidden or removed ones drop out. The
// scroll position is restored last, once the view knows its new row count.
void ListUI::EndModelReset() {
  shown_.clear();
  for (const auto& row : rows_) {
    if (row->visible_) shown_.push_back(row.get());
  }
  shownStaleFrom_ = 0;
  resetting_ = false;
  model_->EndReset();
  // Brings the view's column count and widths back in line with the header after the reset.
  SyncColumns();
  QItemSelection selection;
  for (ListRow* row : resetSelection_) {
    const int shown = ShownIndexOf(row);
    if (shown >= 0) selection.select(model_->index(shown, 0), model_->index(shown, 0));
  }
  resetSelection_.clear();
  if (!selection.isEmpty()) {
    view_->selectionModel()->select(selection,
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  SetScrollPosition(resetScroll_);
}

ListRow* ListUI::RowAt(int index) const {
  if (index < 0 || index >= RowCount()) return nullptr;
  return rows_[static_cast<size_t>(index)].get();
}

// Rows before staleFrom_ carry correct positions. For any other row, positions from staleFrom_ to
// the end are rewritten once and then stay valid until the next insertion or removal. Example:
// after inserting at 3 into 10 rows, IndexOf on row 7 renumbers 3..10 and sets staleFrom_ to 11.
// Rows of another list answer -1.
int ListUI::IndexOf(const ListRow* row) const {
  if (!row || row->owner_ != this) return -1;
  if (row->index_ >= 0 && row->index_ < staleFrom_) return row->index_;
  for (int i = staleFrom_; i < RowCount(); ++i) rows_[static_cast<size_t>(i)]->index_ = i;
  staleFrom_ = RowCount();
  return row->index_;
}

ListRow* ListUI::ShownRow(int shownIndex) const {
  if (shownIndex < 0 || shownIndex >= ShownRowCount()) return nullptr;
  return shown_[static_cast<size_t>(shownIndex)];
}

// Same scheme over shown_ with shownStaleFrom_; a hidden row answers -1 without any renumbering.
int ListUI::ShownIndexOf(const ListRow* row) const {
  if (!row || row->owner_ != this || !row->visible_) return -1;
  if (row->shownIndex_ >= 0 && row->shownIndex_ < shownStaleFrom_) return row->shownIndex_;
  for (int i = shownStaleFrom_; i < ShownRowCount(); ++i) shown_[static_cast<size_t>(i)]->shownIndex_ = i;
  shownStaleFrom_ = ShownRowCount();
  return row->shownIndex_;
}

int ListUI::IndexOfShown(int shownIndex) const { return IndexOf(ShownRow(shownIndex)); }

// Example: visible flags T,F,T,F,T give shown_ of rows 0, 2 and 4. ShownPositionAt(3) is 2, the
// position of row 4. Past the last shown row the answer is ShownRowCount().
int ListUI::ShownPositionAt(int index) const {
  for (int i = index; i < RowCount(); ++i) {
    const ListRow* row = rows_[static_cast<size_t>(i)].get();
    if (row->visible_) return ShownIndexOf(row);
  }
  return ShownRowCount();
}

// Accepts -1 through RowCount()-1. quiet_ follows sendNotification for the duration, so the
// selection lambda either notifies or just records the new index.
bool ListUI::SelectRow(int index, bool sendNotification) {
  if (index < -1 || index >= RowCount()) return false;
  quiet_ = !sendNotification;
  if (index < 0) {
    view_->selectionModel()->clearSelection();
    view_->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
  } else {
    const int shown = ShownIndexOf(RowAt(index));
    if (shown < 0) {
      quiet_ = false;
      return false;  // a hidden row cannot be selected
    }
    // ClearAndSelect with Rows replaces any selection with the whole row and makes it current, and
    // the view then scrolls it into sight.
    view_->selectionModel()->setCurrentIndex(
        model_->index(shown, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(model_->index(shown, 0));
  }
  lastSelected_ = SelectedIndex();
  quiet_ = false;
  return true;
}

// selectedRows has no promised order, so the lowest shown row is searched for; it maps to the
// lowest selected list index.
int ListUI::SelectedIndex() const {
  const auto rows = view_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  // Shown rows keep the list's order.
  int first = rows.front().row();
  for (const auto& index : rows) first = std::min(first, index.row());
  return IndexOfShown(first);
}

// Each selected shown row is mapped to its list index, and the result is sorted ascending.
std::vector<int> ListUI::SelectedIndexes() const {
  std::vector<int> indexes;
  for (const auto& index : view_->selectionModel()->selectedRows()) {
    indexes.push_back(IndexOfShown(index.row()));
  }
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

void ListUI::UpdateLastSelected() { lastSelected_ = SelectedIndex(); }

// Positions are pixels because the view scrolls per pixel.
int ListUI::ScrollPosition() const { return view_->verticalScrollBar()->value(); }

void ListUI::SetScrollPosition(int position) { view_->verticalScrollBar()->setValue(position); }

int ListUI::ScrollRange() const { return view_->verticalScrollBar()->maximum(); }

QTreeView* ListUI::View() const { return view_; }

// Not handled by default, so RowView hands the wheel to QTreeView.
bool ListUI::OnWheel(QWheelEvent&) { return false; }

// Hidden rows are not in the model, so their changes repaint nothing.
void ListUI::RowChanged(ListRow* row) {
  const int shown = ShownIndexOf(row);
  if (shown >= 0) model_->RowChanged(shown);
}

// Starts a batch: no itemselect while rows move, no open run, and the count of flushed runs, which
// decides when to switch to a reset, back at zero.
void ListUI::BeginVisibility() {
  quiet_ = true;
  run_ = {};
  runsFlushed_ = 0;
}

// A row's flag changes at once (later rows of the same pass may ask about it); its place among
// the shown rows changes when its run is flushed.
void ListUI::ChangeVisibility(ListRow* row, int index, bool visible) {
  // Once a reset is under way only flags change; EndModelReset rebuilds shown_ from them.
  if (resetting_) {
    row->visible_ = visible;
    return;
  }
  // A change of direction ends the open run, since a run holds only insertions or only removals.
  if (run_.position >= 0 && run_.showing != visible) FlushVisibilityRun();
  if (run_.position < 0) {
    // After kMostModelChanges runs, the rest of the batch goes through one reset instead of more
    // runs.
    if (runsFlushed_ >= kMostModelChanges) {
      BeginModelReset();
      row->visible_ = visible;
      return;
    }
    run_.showing = visible;
    // A run that shows rows starts where its first row will go; a run that hides rows starts at
    // its first row's current shown position. Both are read before the flag changes below, because
    // ShownIndexOf answers -1 for a hidden row and ShownPositionAt must not yet see the row as
    // shown.
    run_.position = visible ? ShownPositionAt(index) : ShownIndexOf(row);
  }
  // Later rows join the run while it stays contiguous in shown positions, because SetRowsVisible
  // flushes it when an unchanged shown row lies between. Example: A shown, B and C hidden, D
  // shown, all made visible: B opens a run at position 1, C joins, and D flushes model rows 1..2.
  row->visible_ = visible;
  run_.rows.push_back(row);
}

// Applies the gathered run to shown_ between the model's begin and end calls; the run's rows are
// in list order, so they fill consecutive shown positions.
void ListUI::FlushVisibilityRun() {
  if (run_.position < 0) return;
  const int first = run_.position;
  const int last = first + static_cast<int>(run_.rows.size()) - 1;
  if (run_.showing) {
    model_->BeginInsert(first, last);
    shown_.insert(shown_.begin() + first, run_.rows.begin(), run_.rows.end());
    shownStaleFrom_ = std::min(shownStaleFrom_, first);
    model_->EndInsert();
  } else {
    model_->BeginRemove(first, last);
    shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
    shownStaleFrom_ = std::min(shownStaleFrom_, first);
    model_->EndRemove();
  }
  run_ = {};
  ++runsFlushed_;
}

// A batch that switched to a reset finishes it; otherwise the last open run is flushed. The
// selected index is then recorded silently.
void ListUI::EndVisibility() {
  if (resetting_) {
    EndModelReset();
  } else {
    FlushVisibilityRun();
  }
  UpdateLastSelected();
  quiet_ = false;
}

// view_ is null before the constructor creates it and after the destructor deletes it. A change in
// column count resets the model first. The view is then fitted to body_, and each column takes its
// header item's width, or 0 for a hidden item.
void ListUI::SyncColumns() {
  if (!view_) return;
  if (header_ && model_->columnCount({}) != ColumnCount()) model_->ColumnsChanged();
  view_->setGeometry(body_->rect());
  if (!header_) return;
  for (int column = 0; column < header_->Count(); ++column) {
    auto* item = header_->ItemAt(column);
    view_->setColumnWidth(column, item->IsVisible() ? item->width() : 0);
  }
}

}  // namespace forge::ui
