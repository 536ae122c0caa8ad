/*
 * Ties two platform sources to the Qt event loop. Each watcher puts a QSocketNotifier on a
 * descriptor and, when it becomes readable, drains what waits there and hands it to the main
 * window.
 */
#include "ui/main/platform_events.h"

#include <QSocketNotifier>

#include "platform/device_monitor.h"
#include "platform/single_instance.h"
#include "ui/main/main_wnd.h"

namespace forge::ui {

ShowRequestWatcher::ShowRequestWatcher(SingleInstance& instance, CMainWnd& window)
    : instance_(instance), window_(&window) {
  const int fd = instance_.Listen();
  // Without a listening descriptor no notifier exists, so later starts are never answered.
  if (fd < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    // Requests are taken as one batch, the window is raised once, and each non-empty image then
    // opens in arrival order.
    const std::vector<std::string> requests = instance_.TakeShowRequests();
    if (requests.empty() || !window_) return;
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    for (const std::string& image : requests) {
      if (!image.empty() && window_) window_->OpenImage(QString::fromStdString(image));
    }
  });
}

ShowRequestWatcher::~ShowRequestWatcher() = default;

DeviceChangeWatcher::DeviceChangeWatcher(DeviceMonitor& monitor, CMainWnd& window)
    : monitor_(monitor), window_(&window) {
  notifier_ = std::make_unique<QSocketNotifier>(monitor_.Fd(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    for (const DeviceChange& change : monitor_.ReadChanges()) {
      if (window_) window_->OnDeviceChange(change.kind);
    }
  });
}

DeviceChangeWatcher::~DeviceChangeWatcher() = default;

}  // namespace forge::ui
