/*
 * Renders windows into images and saves them as framed PNG screenshots at 1x and 2x, checks that
 * the texts of shown labels fit their controls, and drives the UI the way a user would. ModalWatch
 * and AnswerEveryBox poll the active modal widget every 10 ms from a timer and act on a suitable
 * skinned window, so they only work while an event loop runs, such as a window's modal loop. The
 * click, key and focus helpers send Qt test events, and ProcessEventsUntil spins the event loop
 * with a time limit, which the focus wait builds on. PackageWith and ActivePackage layer in-memory
 * layouts over the built-in package and install it for a scope.
 */
#include "ui/support/ui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "ui/popups/message_box.h"
#include "ui/toolkit/label.h"

namespace forge::ui::test {

// The image is widget size times scale in pixels, for example 300 by 170 at scale 2 gives 600 by
// 340, and the device pixel ratio lets the widget paint in its own logical coordinates.
QImage RenderWidget(QWidget& widget, qreal scale) {
  QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  // A new QImage holds undefined pixels, so it is cleared first; DrawChildren without
  // DrawWindowBackground leaves the areas the window does not paint, such as rounded corners,
  // transparent.
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

namespace {

// Shown unless the control or a container above it is set invisible (a tab page that is not on
// top, a hidden tool bar): hidden containers are not laid out, so their texts cannot be judged.
bool IsShown(const ControlUI& control) {
  // The walk stops at the top-level window, so the window itself is never judged, and dynamic_cast
  // skips plain Qt widgets that are not controls.
  for (const QWidget* widget = &control; widget && !widget->isWindow();
       widget = widget->parentWidget()) {
    const auto* above = dynamic_cast<const ControlUI*>(widget);
    if (above && !above->IsVisible()) return false;
  }
  return true;
}

}  // namespace

void ExpectTextsFit(SkinWindow& window, const std::string& what) {
  // findChildren is recursive, so labels nested at any depth of layouts are visited.
  for (auto* widget : window.findChildren<QWidget*>()) {
    auto* text = dynamic_cast<LabelUI*>(widget);
    if (!text || !IsShown(*text) || text->Text().isEmpty()) continue;
    const QSize needed = text->TextExtent();
    const QRect room = text->TextRect();
    // Width only matters for a single line cut short without an ellipsis; wrapped or ellipsized
    // text may be narrower than it needs, but every label's height is checked.
    if (!text->WordBreak() && !text->EndEllipsis()) {
      EXPECT_LE(needed.width(), room.width())
          << what << ": \"" << text->Text().toStdString() << "\" is cut off";
    }
    EXPECT_LE(needed.height(), room.height())
        << what << ": \"" << text->Text().toStdString() << "\" is too high";
  }
}

QString SaveScreenshot(QWidget& window, const QString& name) {
  const QString folder = QStringLiteral(FORGE_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  QString first;
  for (int scale : {1, 2}) {
    const QImage shot = RenderWidget(window, scale);
    constexpr int kMargin = 24;
    // The canvas adds a 24-pixel margin on each side: a 300 by 170 window gives 348 by 218 logical
    // pixels, or 696 by 436 at 2x.
    QImage canvas((window.size() + QSize(2 * kMargin, 2 * kMargin)) * scale,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(QColor(0xE3, 0xE8, 0xEE));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow under the window.
    for (int i = 6; i >= 1; --i) {
      QPainterPath shadow;
      shadow.addRoundedRect(
          QRectF(kMargin - i, kMargin - i + 3, window.width() + 2 * i, window.height() + 2 * i),
          10 + i, 10 + i);
      painter.fillPath(shadow, QColor(15, 23, 42, 7));
    }
    painter.drawImage(QPoint(kMargin, kMargin), shot);
    painter.end();
    const QString path = QStringLiteral("%1/%2%3.png").arg(folder, name, scale == 2 ? "@2x" : "");
    canvas.save(path, "PNG");
    if (first.isEmpty()) first = path;
  }
  return first;
}

// The lambda holds a raw pointer to this State; that is enough because the timer it connects to is
// a member here and ends the connection when the State is destroyed.
struct ModalWatch::State {
  QTimer timer;
  QPointer<QWidget> before;
  std::function<bool(SkinWindow&)> accepts;
  std::function<void(SkinWindow&)> action;
};

ModalWatch::ModalWatch(std::function<void(SkinWindow&)> action)
    : ModalWatch([](SkinWindow& window) { return dynamic_cast<CMessageBox*>(&window) != nullptr; },
                 std::move(action)) {}

ModalWatch::ModalWatch(std::function<bool(SkinWindow&)> accepts,
                       std::function<void(SkinWindow&)> action)
    : state_(std::make_shared<State>()) {
  // The modal widget that is already up when the watch starts is ignored, so only a window that
  // opens afterwards is acted on; QPointer turns null if that widget goes away.
  state_->before = QApplication::activeModalWidget();
  state_->accepts = std::move(accepts);
  state_->action = std::move(action);
  state_->timer.setInterval(10);
  State* state = state_.get();
  QObject::connect(&state->timer, &QTimer::timeout, [state] {
    auto* window = dynamic_cast<SkinWindow*>(QApplication::activeModalWidget());
    // A window that has already ended is still the active modal widget while it closes, so without
    // this check it could be handled a second time.
    if (!window || window == state->before || window->HasEnded() || !state->accepts(*window)) {
      return;
    }
    // The timer stops before the action runs, so the action is taken at most once, even if it
    // processes events or opens another modal loop.
    state->timer.stop();
    state->action(*window);
  });
  state_->timer.start();
}

ModalWatch::~ModalWatch() { state_->timer.stop(); }

AnswerEveryBox::AnswerEveryBox() {
  timer_.setInterval(10);
  // The timer keeps running, so every box that opens is answered and counted; the HasEnded check
  // keeps a box that is still closing from being clicked again.
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = dynamic_cast<CMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->HasEnded()) return;
    ++answered_;
    Click(*box, QStringLiteral("okbtn"));
  });
  timer_.start();
}

AnswerEveryBox::~AnswerEveryBox() { timer_.stop(); }

void Click(SkinWindow& window, const QString& controlName) {
  ControlUI* control = window.FindControl(controlName);
  if (!control) {
    // A missing control is a non-fatal failure at this line, so the test goes on and the reason
    // appears in its report.
    ADD_FAILURE_AT(__FILE__, __LINE__);
    return;
  }
  // The click goes to the centre of the control in its own coordinates, through the same mouse
  // events a real click produces.
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Sent to the window itself, unlike TypeKey, which goes to whatever widget has the focus.
void PressKey(SkinWindow& window, int key) { QTest::keyClick(&window, static_cast<Qt::Key>(key)); }

bool WaitForFocusIn(QWidget& window) {
  return ProcessEventsUntil([&window] {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == &window;
  });
}

bool TypeKey(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  return true;
}

QString FocusedControl() {
  // Walking up from the focus widget to the first control answers the control's name even when a
  // plain Qt widget inside it holds the focus.
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
    if (auto* control = dynamic_cast<ControlUI*>(widget)) return control->Name();
  }
  return {};
}

bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  // done is checked before any events are processed, so a condition that already holds returns at
  // once; it is also checked before the limit, so a condition met late still counts.
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    // Each pass processes events for at most 20 ms, and the short sleep keeps the loop from
    // spinning when no events are waiting.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

std::shared_ptr<MemorySkinPackage> PackageWith(
    const std::vector<std::pair<const char*, const char*>>& layouts) {
  // The layouts are added to a copy of the built-in package, so the program's own files stay
  // reachable next to them.
  auto package = std::make_shared<MemorySkinPackage>(BuiltInSkinPackage());
  for (const auto& [name, text] : layouts) package->Add(QString::fromUtf8(name), QByteArray(text));
  return package;
}

ActivePackage::ActivePackage(std::shared_ptr<const SkinPackage> package) {
  SetActiveSkinPackage(std::move(package));
}

// Destruction clears the active package rather than bringing back one that was active before.
ActivePackage::~ActivePackage() { SetActiveSkinPackage(nullptr); }

}  // namespace forge::ui::test
