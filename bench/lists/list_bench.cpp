// Times the program's lists on the operations that a large folder or image puts them through,
// against Qt's stock item model and tree view doing the same in the same run:
//   1. adding 100,000 rows (one at a time, and in one batch);
//   2. closing and opening a node with 10,000 children, in a list of 100,000 rows;
//   3. removing every second row of 100,000.
// Each step ends with the view laid out and painted, as the user would see it. Prints the
// milliseconds of each and the ratio ours / stock (below 1: ours is faster).
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "ui/controls/disk_list.h"

namespace {

using forge::ui::CDiskListUI;
using forge::ui::CListExUI;
using forge::ui::CListImageTextNodeUI;
using forge::ui::ListRow;

constexpr int kRows = 100000;
constexpr int kChildren = 10000;

// Milliseconds that `step` and the repaint after it take.
double Time(QWidget& shown, const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  QCoreApplication::processEvents();
  shown.grab();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::unique_ptr<CListImageTextNodeUI> NodeRow(int i) {
  auto row = std::make_unique<CListImageTextNodeUI>();
  row->SetText(0, QString::number(i));
  row->SetText(1, QStringLiteral("%1 KB").arg(i % 977));
  return row;
}

QList<QStandardItem*> StockRow(int i) {
  return {new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("%1 KB").arg(i % 977))};
}

struct Result {
  const char* what;
  double ours;
  double stock;
};

// A widget of the usual page size holding one list.
struct Host {
  QWidget widget;
  Host() {
    widget.resize(760, 420);
    new QVBoxLayout(&widget);
  }
  void Put(QWidget* list) {
    widget.layout()->addWidget(list);
    widget.show();
    QCoreApplication::processEvents();
  }
};

std::vector<Result> Run() {
  std::vector<Result> results;

  {  // 1a. one row at a time
    Host ours;
    auto* list = new CDiskListUI();
    ours.Put(list);
    const double o = Time(ours.widget, [&] {
      for (int i = 0; i < kRows; ++i) list->AddRow(NodeRow(i));
    });
    Host stock;
    QStandardItemModel model(0, 2);
    auto* view = new QTreeView();
    view->setModel(&model);
    view->setUniformRowHeights(true);
    stock.Put(view);
    const double s = Time(stock.widget, [&] {
      for (int i = 0; i < kRows; ++i) model.appendRow(StockRow(i));
    });
    results.push_back({"add 100,000 rows one at a time", o, s});
  }
  {  // 1b. one batch
    Host ours;
    auto* list = new CDiskListUI();
    ours.Put(list);
    const double o = Time(ours.widget, [&] {
      std::vector<std::unique_ptr<ListRow>> rows;
      rows.reserve(kRows);
      for (int i = 0; i < kRows; ++i) rows.push_back(NodeRow(i));
      list->AddRows(std::move(rows));
    });
    Host stock;
    QStandardItemModel model(0, 2);
    auto* view = new QTreeView();
    view->setUniformRowHeights(true);
    stock.Put(view);
    const double s = Time(stock.widget, [&] {
      // The stock way to fill at once: the model first, then the view.
      for (int i = 0; i < kRows; ++i) model.appendRow(StockRow(i));
      view->setModel(&model);
    });
    results.push_back({"add 100,000 rows in one batch", o, s});
  }
  {  // 2. a node with 10,000 children among 100,000 rows
    Host ours;
    auto* list = new CDiskListUI();
    ours.Put(list);
    CListExUI::Node* big = nullptr;
    for (int disk = 0; disk < 10; ++disk) {
      CListExUI::Node* node = list->AddNodeRow(nullptr, NodeRow(disk));
      if (disk == 4) big = node;
    }
    {
      // The children in one batch behind the node's row, then hung into the tree.
      for (int i = 0; i < kChildren; ++i) list->AddNodeRow(big, NodeRow(i));
      for (int i = 0; i < kRows - kChildren - 10; ++i) list->AddRow(NodeRow(i));
    }
    QCoreApplication::processEvents();
    const double oClose = Time(ours.widget, [&] { list->SetChildVisibility(big, false); });
    const double oOpen = Time(ours.widget, [&] { list->SetChildVisibility(big, true); });

    Host stock;
    QStandardItemModel model(0, 2);
    for (int i = 0; i < kRows - kChildren; ++i) model.appendRow(StockRow(i));
    auto* view = new QTreeView();
    view->setUniformRowHeights(true);
    view->setModel(&model);
    stock.Put(view);
    // A flat list as ours is: the children are rows 5 .. 10,004, hidden one by one.
    for (int i = 0; i < kChildren; ++i) model.insertRow(5 + i, StockRow(i));
    QCoreApplication::processEvents();
    const double sClose = Time(stock.widget, [&] {
      for (int i = 0; i < kChildren; ++i) view->setRowHidden(5 + i, {}, true);
    });
    const double sOpen = Time(stock.widget, [&] {
      for (int i = 0; i < kChildren; ++i) view->setRowHidden(5 + i, {}, false);
    });
    results.push_back({"close a node of 10,000 children", oClose, sClose});
    results.push_back({"open a node of 10,000 children", oOpen, sOpen});
  }
  {  // 3. every second row
    Host ours;
    auto* list = new CDiskListUI();
    ours.Put(list);
    std::vector<std::unique_ptr<ListRow>> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back(NodeRow(i));
    list->AddRows(std::move(rows));
    QCoreApplication::processEvents();
    const double o = Time(ours.widget, [&] {
      std::vector<int> indexes;
      for (int i = 0; i < kRows; i += 2) indexes.push_back(i);
      list->RemoveRows(std::move(indexes));
    });
    Host stock;
    QStandardItemModel model(0, 2);
    for (int i = 0; i < kRows; ++i) model.appendRow(StockRow(i));
    auto* view = new QTreeView();
    view->setUniformRowHeights(true);
    view->setModel(&model);
    stock.Put(view);
    const double s = Time(stock.widget, [&] {
      for (int i = kRows - 2; i >= 0; i -= 2) model.removeRow(i);
    });
    results.push_back({"remove every second row of 100,000", o, s});
  }
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::printf("%-40s %12s %12s %8s\n", "list operation", "ours ms", "Qt stock ms", "ratio");
  for (const Result& r : Run()) {
    std::printf("%-40s %12.1f %12.1f %8.3f\n", r.what, r.ours, r.stock, r.ours / r.stock);
  }
  return 0;
}
