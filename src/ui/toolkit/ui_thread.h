// Running work on the UI thread from any thread, and work away from it while it waits.
#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <thread>
#include <utility>

namespace forge::ui {

// Runs `task` on the thread of `context` (the UI thread for widgets): at once when called on
// that thread, otherwise queued behind the events already posted there. A queued task is
// dropped when `context` is destroyed before it runs; the caller must keep `context` alive
// while it makes the call.
template <class Task>
void RunOnUiThread(QObject* context, Task&& task) {
  if (QThread::currentThread() == context->thread()) {
    std::forward<Task>(task)();
    return;
  }
  QMetaObject::invokeMethod(context, std::forward<Task>(task), Qt::QueuedConnection);
}

// Runs `task` on a thread of its own and returns when it is done. Meanwhile the UI thread
// paints, runs its timers and answers the accessibility bus, but keeps the user's input until
// afterwards: for a call that may wait long on something outside the program, such as the
// desktop's password prompt, during which the window must not seem hung. UI thread only.
template <class Task>
void RunWhileUiWaits(Task&& task) {
  QEventLoop loop;
  std::thread worker([&loop, &task] {
    std::forward<Task>(task)();
    // Queued: the loop may not have started yet, and it ends on the UI thread either way.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
}

}  // namespace forge::ui
