/*
 * Filters drag-and-drop events on one widget. A drag is accepted as a copy only when its local
 * file paths pass the optional test. A drop hands those same paths to the handler later, from the
 * event loop, after the drop has been answered. LocalPaths and Taken share the path gathering, so
 * what a drag shows as accepted is exactly what the drop delivers.
 */
#include "ui/main/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace forge::ui {

FileDropTarget::FileDropTarget(QWidget& widget, Handler handler, Test accepts)
    : widget_(widget), handler_(std::move(handler)), accepts_(std::move(accepts)) {
  // Without setAcceptDrops the widget gets no drag events, and the filter installed next sees them
  // before the widget does.
  widget_.setAcceptDrops(true);
  widget_.installEventFilter(this);
}

// Removing the filter stops the widget from calling into this object once it is gone; the widget
// must still exist here.
FileDropTarget::~FileDropTarget() { widget_.removeEventFilter(this); }

std::vector<QString> FileDropTarget::LocalPaths(const QMimeData& data) {
  std::vector<QString> paths;
  if (!data.hasUrls()) return paths;
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) continue;
    QString path = url.toLocalFile();
    // A folder's address may end in a separator; the item is the folder itself.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    if (!path.isEmpty()) paths.push_back(path);
  }
  return paths;
}

std::vector<QString> FileDropTarget::Taken(const QMimeData* data) const {
  if (!data) return {};
  std::vector<QString> paths = LocalPaths(*data);
  // The test judges the whole list, so a single rejected path refuses the entire drop.
  if (accepts_ && !paths.empty() && !accepts_(paths)) paths.clear();
  return paths;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &widget_) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!Taken(drag->mimeData()).empty()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      // Returning true keeps the drag from the widget's own handlers, whether it was accepted or
      // refused.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<QString> paths = Taken(drop->mimeData());
      if (paths.empty()) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // The file manager waits for the drop to end: the adding (a modal window) runs after it.
      QMetaObject::invokeMethod(
          this, [this, paths] { handler_(paths); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace forge::ui
