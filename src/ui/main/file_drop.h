// FileDropTarget: lets files and folders be dropped onto a widget from a file manager (a drag
// of local file addresses); each drop hands the full paths, in the drag's order, to a callback.
// Anything else dragged over the widget is refused, and so are paths the target's test turns
// down (the ISO Extractor takes one image file only). UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QMimeData;
class QWidget;

namespace forge::ui {

class FileDropTarget : public QObject {
 public:
  using Handler = std::function<void(const std::vector<QString>& paths)>;
  using Test = std::function<bool(const std::vector<QString>& paths)>;

  // Starts accepting drops on `widget`, which must outlive this object; with `accepts`, only
  // drops whose paths it accepts.
  FileDropTarget(QWidget& widget, Handler handler, Test accepts = {});
  ~FileDropTarget() override;

  // The local paths a drag carries; empty when it carries none.
  static std::vector<QString> LocalPaths(const QMimeData& data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The dropped paths when the drop is one to take, else none.
  std::vector<QString> Taken(const QMimeData* data) const;

  QWidget& widget_;
  Handler handler_;
  Test accepts_;
};

}  // namespace forge::ui
