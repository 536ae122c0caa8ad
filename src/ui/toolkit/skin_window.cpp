/*
 * Drives frameless skinned windows. Create builds the control tree from the active skin package,
 * then sizes the window, rounds its corners and ties it to its owner. Left presses in the size box
 * or caption band become moves and resizes, done by the system when it can and by hand otherwise.
 * Notifications pass first through the sender's handlers, then through Notify. Control timers live
 * in a map keyed by control and id. Close queues EndWithCode, which ends owned windows, stops the
 * timers, hides the window and leaves a running modal loop. Free helpers centre and fit rectangles
 * inside a screen's work area.
 */
#include "ui/toolkit/skin_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "ui/toolkit/accessible.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/list_keys.h"
#include "ui/toolkit/skin_package.h"
#include "ui/toolkit/ui_thread.h"

namespace forge::ui {

namespace {

void DefaultLoadFailure(const QString& reason) {
  std::fprintf(stderr, "Load Resource Error: %s\n", reason.toLocal8Bit().constData());
  QMessageBox box(QMessageBox::Critical, QStringLiteral("BuildDisc"),
                  QStringLiteral("Load Resource Error"));
  box.exec();
  // _Exit need not flush open streams, so all of them are flushed first.
  std::fflush(nullptr);
  // The process cannot go on without its windows; nothing of it is worth tearing down.
  std::_Exit(1);
}

// Rounds the window's corners: lying above every control, it erases what they painted outside
// the rounded outline, with smooth edges (the window has a transparent background), and draws
// the window's border over them.
class CornerCutter : public QWidget {
 public:
  CornerCutter(QWidget* window, QSize corner, QColor border, int borderSize)
      : QWidget(window), corner_(corner), border_(border), borderSize_(borderSize) {
    // Clicks pass through to the controls beneath; FindControlAt skips widgets with this attribute
    // for the same reason.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRoundedRect(QRectF(rect()), corner_.width() / 2.0, corner_.height() / 2.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // DestinationOut clears the pixels it covers, so the corners become transparent rather than
    // black.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside.subtracted(inside), Qt::black);
    if (borderSize_ <= 0 || !border_.isValid()) return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A pen is centred on its path, so the outline is inset by half the border width to keep the
    // whole stroke inside the window. The radii shrink by the same half to stay concentric: a
    // 2-pixel border is drawn 1 pixel in.
    const qreal half = borderSize_ / 2.0;
    painter.setPen(QPen(border_, borderSize_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half),
                            corner_.width() / 2.0 - half, corner_.height() / 2.0 - half);
  }

 private:
  QSize corner_;
  QColor border_;
  int borderSize_;
};

LoadFailureHandler& FailureHandler() {
  // Starts empty; an empty handler means DefaultLoadFailure is used.
  static LoadFailureHandler handler;
  return handler;
}

Qt::CursorShape CursorFor(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    // Top-left or bottom-right edges give the falling-diagonal cursor; top-right or bottom-left
    // give the rising one.
    const bool falling = ((edges & Qt::LeftEdge) && (edges & Qt::TopEdge)) ||
                         ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge));
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  if (horizontal) return Qt::SizeHorCursor;
  if (vertical) return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}

// Depth-first search: a control's descendants are searched before its later siblings. Children
// that are not controls are skipped together with everything below them.
ControlUI* FindByName(QWidget* widget, const QString& name) {
  for (QObject* child : widget->children()) {
    auto* control = dynamic_cast<ControlUI*>(child);
    if (!control) continue;
    if (control->Name() == name) return control;
    if (auto* found = FindByName(control, name)) return found;
  }
  return nullptr;
}

}  // namespace

void SetLoadFailureHandler(LoadFailureHandler handler) { FailureHandler() = std::move(handler); }

// Example: an owner at (100,100) sized 400x300 and a 200x100 window give (200,200). A left edge of
// -50 in a work area starting at 0 is moved to 0.
QPoint CenteredPosition(const QRect& ownerRect, QSize size, const QRect& workArea) {
  int left = ownerRect.left() + ownerRect.width() / 2 - size.width() / 2;
  int top = ownerRect.top() + ownerRect.height() / 2 - size.height() / 2;
  const int workRight = workArea.left() + workArea.width();
  const int workBottom = workArea.top() + workArea.height();
  if (left < workArea.left()) {
    left = workArea.left();
  } else if (left + size.width() > workRight) {
    left = workRight - size.width();
  }
  if (top < workArea.top()) {
    top = workArea.top();
  } else if (top + size.height() > workBottom) {
    top = workBottom - size.height();
  }
  return {left, top};
}

QRect FitInWorkArea(const QRect& window, QSize minimum, const QRect& workArea) {
  // Example: a 1200x900 window with a 1000x800 minimum on a 1920x700 area becomes 1200x700. The
  // minimum itself is first capped to 1000x700.
  QSize size = window.size().boundedTo(workArea.size());
  // The layout's minimum gives way to the screen, never the other way round.
  size = size.expandedTo(minimum.boundedTo(workArea.size()));
  // Centring on the window's own rectangle keeps its position; only the clamp into the area can
  // move it.
  return {CenteredPosition(QRect(window.topLeft(), size), size, workArea), size};
}

SkinWindow::SkinWindow() {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  InstallAccessibleControls();
}

SkinWindow::~SkinWindow() {
  for (auto& [key, timer] : timers_) delete timer;
}

bool SkinWindow::Create(QWidget* owner, QSize size) {
  // After a successful build, Create returns true without rebuilding. After a failure root_ is
  // still null, so a later call tries again.
  if (root_) return true;
  package_ = ActiveSkinPackage();
  owner_ = owner;
  QWidget* ownerWindow = owner ? owner->window() : nullptr;
  // The flags are changed before the native window exists, since create() below makes it.
  if (ownerWindow) setWindowFlags(OwnedWindowFlags());
  QString error;
  if (!package_) {
    error = QStringLiteral("the skin package cannot be read");
  } else {
    // BuildLayout fills resources_ and layout_ and asks CreateControl for each element. On
    // failure, error receives the reason.
    root_ = BuildLayout(
        *package_, GetSkinFile(), this, resources_, layout_,
        [this](const QString& elementName) { return CreateControl(elementName); }, &error);
  }
  if (!root_) {
    auto& handler = FailureHandler();
    // With a handler installed, Create returns false; the default handler ends the process and
    // never returns.
    if (handler) {
      handler(error);
    } else {
      DefaultLoadFailure(error);
    }
    return false;
  }
  if (auto* skinOwner = dynamic_cast<SkinWindow*>(ownerWindow)) {
    auto& owned = skinOwner->ownedWindows_;
    // Entries for windows already destroyed are dropped before appending, so the list does not
    // grow with every dialog the owner opens.
    std::erase_if(owned, [](const QPointer<SkinWindow>& window) { return window.isNull(); });
    owned.emplace_back(this);
  }
  // Rounded corners need a translucent background for the CornerCutter's erasing to show the
  // desktop through.
  if (layout_.transparent || !layout_.roundCorner.isEmpty()) {
    setAttribute(Qt::WA_TranslucentBackground);
  }
  if (!layout_.roundCorner.isEmpty()) {
    // The root takes the window's rounding unless it has its own, so its border follows the same
    // outline.
    if (root_->borderRound_.isEmpty()) root_->borderRound_ = layout_.roundCorner;
    // Created after the root, the cutter is a later child and stacks above every control.
    cornerCutter_ =
        new CornerCutter(this, layout_.roundCorner, root_->borderColor_, root_->borderSize_);
  }
  // findChildren searches recursively, so nested lists get their keys too. The root itself is not
  // in the result.
  for (auto* widget : root_->findChildren<QWidget*>()) {
    if (auto* list = dynamic_cast<ListUI*>(widget)) InstallListKeys(*list);
  }
  if (!layout_.minSize.isEmpty()) setMinimumSize(layout_.minSize);
  // An empty requested size falls back to the layout's size.
  resize(size.isEmpty() ? layout_.size : size);
  // The root is laid out before the first show; resizeEvent repeats this on every resize.
  PlaceControl(root_, rect());
  root_->setVisible(root_->IsVisible());
  if (ownerWindow) {
    // create() rather than winId(): asking a window that is a Qt child of its owner (a menu)
    // for its native id makes every control of the owner a native window, and those then
    // take the owner's mouse input for good.
    create();
    QWindow* ownerHandle = ownerWindow->windowHandle();
    // Only a top-level owner without a native window is given one here. An owner that is a child
    // widget is left alone, for the reason given above.
    if (!ownerHandle && !ownerWindow->parentWidget()) {
      ownerWindow->winId();
      ownerHandle = ownerWindow->windowHandle();
    }
    // The transient parent is what keeps the window above its owner on the desktop.
    if (ownerHandle) windowHandle()->setTransientParent(ownerHandle);
  }
  // InitWindow runs last, once every control exists and has been placed.
  InitWindow();
  return true;
}

void SkinWindow::CenterWindow() {
  QRect ownerRect;
  QScreen* screen = nullptr;
  if (owner_) {
    ownerRect = owner_->window()->frameGeometry();
    screen = QGuiApplication::screenAt(ownerRect.center());
    // When the owner's centre lies on no screen, the owner's own screen is used.
    if (!screen) screen = owner_->window()->screen();
  } else {
    // Without an owner, the window is centred on the work area of its screen.
    screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) ownerRect = screen->availableGeometry();
  }
  // Without any screen, the owner's rectangle also serves as the limit.
  const QRect workArea = screen ? screen->availableGeometry() : ownerRect;
  move(CenteredPosition(ownerRect, frameGeometry().size(), workArea));
}

int SkinWindow::RunModal() {
  // A window that was never created returns 0 and is not shown.
  if (!root_) return 0;
  // A window that has already ended returns its stored code without being shown again.
  if (!ended_) {
    setWindowModality(Qt::ApplicationModal);
    FitOnScreen();
    show();
    raise();
    activateWindow();
    // A control the window chose keeps the focus; otherwise the window takes it, and Tab
    // leads to its first control.
    if (QWidget* chosen = focusWidget(); chosen && chosen != this) {
      chosen->setFocus(Qt::ActiveWindowFocusReason);
    } else {
      setFocus();
    }
    QEventLoop loop;
    // This pointer is what lets EndWithCode exit the loop.
    modalLoop_ = &loop;
    // Showing may have handled events already, a close request among them.
    if (!ended_) loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    // The application is quitting: the loop ended without a close request.
    if (!ended_) EndWithCode(0);
  }
  return closeCode_;
}

void SkinWindow::ShowWindow(bool show) {
  // Once ended, a window is never shown again.
  if (!root_ || ended_) return;
  if (show) FitOnScreen();
  setVisible(show);
  if (show) {
    raise();
    activateWindow();
  }
}

void SkinWindow::FitOnScreen() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect fitted = FitInWorkArea(geometry(), minimumSize(), screen->availableGeometry());
  // The minimum is lowered to the fitted size, or setGeometry would be held at the old minimum: in
  // the example above, 1000x800 becomes 1000x700.
  setMinimumSize(minimumSize().boundedTo(fitted.size()));
  setGeometry(fitted);
}

void SkinWindow::Close(int code) {
  // Queued, so even a call on the UI thread runs only after the current event, on the thread that
  // owns the window.
  QMetaObject::invokeMethod(
      this, [this, code] { EndWithCode(code); }, Qt::QueuedConnection);
}

void SkinWindow::EndWithCode(int code) {
  // Only the first end counts; later requests keep the first code.
  if (ended_) return;
  ended_ = true;
  closeCode_ = code;
  // A question this window asked cannot outlive it: it ends as if answered "No".
  for (auto& owned : ownedWindows_) {
    // Code 2; the recursion also ends the windows that the owned window itself owns.
    if (owned && !owned->ended_) owned->EndWithCode(2);
  }
  for (auto& [key, timer] : timers_) {
    timer->stop();
    timer->deleteLater();
  }
  timers_.clear();
  drag_ = Drag::None;
  hide();
  // Activation goes back to the owner's window.
  if (owner_) owner_->window()->activateWindow();
  OnFinalMessage();
  // Exiting comes after OnFinalMessage, so RunModal returns only once that has run.
  if (modalLoop_) modalLoop_->exit(0);
}

ControlUI* SkinWindow::FindControl(const QString& name) const {
  if (!root_) return nullptr;
  // The root is checked on its own because FindByName searches only children.
  if (root_->Name() == name) return root_;
  return FindByName(root_, name);
}

ControlUI* SkinWindow::FindControlAt(QPoint point) const {
  // Qt's childAt answers nothing before the window is shown; this looks at the controls' own
  // visibility instead.
  QWidget* found = nullptr;
  // Walks down from the window. At each level it takes the topmost matching child, the last in the
  // children list, and translates the point into that child's coordinates.
  for (QWidget* parent = const_cast<SkinWindow*>(this);;) {
    QWidget* hit = nullptr;
    const QObjectList& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      auto* child = qobject_cast<QWidget*>(*it);
      // Top-level children, such as owned windows that are Qt children, are skipped.
      if (child && !child->isHidden() && !child->isWindow() &&
          !child->testAttribute(Qt::WA_TransparentForMouseEvents) &&
          child->geometry().contains(point)) {
        hit = child;
        break;
      }
    }
    if (!hit) break;
    found = hit;
    point -= hit->pos();
    parent = hit;
  }
  // The innermost hit may be a plain widget inside a control, so the walk climbs to the nearest
  // ControlUI.
  for (QWidget* widget = found; widget && widget != this; widget = widget->parentWidget()) {
    if (auto* control = dynamic_cast<ControlUI*>(widget)) return control;
  }
  return nullptr;
}

void SkinWindow::SendNotify(Notification& notification) {
  // With a null sender, only the window's Notify sees the notification.
  if (notification.sender) notification.sender->CallNotifyHandlers(notification);
  Notify(notification);
}

void SkinWindow::SendNotify(ControlUI* sender, const QString& type, std::int64_t wParam,
                            std::int64_t lParam, QPoint point) {
  // The row pointer is null; only list notifications carry a row.
  Notification notification{type, sender, nullptr, wParam, lParam, point};
  SendNotify(notification);
}

void SkinWindow::SetTimer(ControlUI* control, int id, int milliseconds) {
  // The guard catches a control deleted before the queued work runs.
  QPointer<ControlUI> guard(control);
  RunOnUiThread(this, [this, guard, id, milliseconds] {
    if (!guard || ended_) return;
    const auto key = std::pair<ControlUI*, int>(guard.data(), id);
    // A timer already running keeps its old interval.
    if (timers_.count(key)) return;
    auto* timer = new QTimer(this);
    timer->setInterval(milliseconds);
    QObject::connect(timer, &QTimer::timeout, this, [this, guard, key] {
      // If the control is gone, the timer removes itself on its next tick.
      if (!guard) {
        KillTimer(key.first, key.second);
        return;
      }
      SendNotify(guard.data(), QString::fromUtf16(notify::kTimer), key.second);
    });
    timers_.emplace(key, timer);
    timer->start();
  });
}

void SkinWindow::KillTimer(ControlUI* control, int id) {
  RunOnUiThread(this, [this, control, id] {
    // The control pointer is used only as a key, so this works even after the control is deleted.
    const auto found = timers_.find({control, id});
    if (found == timers_.end()) return;
    found->second->stop();
    found->second->deleteLater();
    timers_.erase(found);
  });
}

void SkinWindow::KillTimers(ControlUI* control) {
  RunOnUiThread(this, [this, control] {
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (it->first.first == control) {
        it->second->stop();
        it->second->deleteLater();
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
  });
}

bool SkinWindow::HasTimer(ControlUI* control, int id) const {
  // Reads the map directly, without going through the UI thread.
  return timers_.count({control, id}) > 0;
}

HitArea SkinWindow::HitTest(QPoint point) const {
  const QRect client = rect();
  const QMargins& box = layout_.sizeBox;
  // A maximised window, or one with an empty size box, has no resize border.
  if (!isMaximized() && !box.isNull()) {
    Qt::Edges edges;
    // Example: on a 400-wide window with a 4-pixel box, x below 4 is the left edge and x from 396
    // is the right. A corner point gets two edges and a diagonal cursor.
    if (point.x() < client.left() + box.left()) edges |= Qt::LeftEdge;
    if (point.x() >= client.left() + client.width() - box.right()) edges |= Qt::RightEdge;
    if (point.y() < client.top() + box.top()) edges |= Qt::TopEdge;
    if (point.y() >= client.top() + client.height() - box.bottom()) edges |= Qt::BottomEdge;
    if (edges) return {HitArea::Kind::Border, edges};
  }
  return CaptionHitTest(point);
}

HitArea SkinWindow::CaptionHitTest(QPoint point) const {
  const QRect client = rect();
  const QMargins& caption = layout_.caption;
  // The caption's left and right are insets, while top and bottom are absolute y values. A caption
  // of (0,0,0,30) makes rows 0 to 29 draggable.
  if (point.x() >= client.left() + caption.left() &&
      point.x() < client.left() + client.width() - caption.right() && point.y() >= caption.top() &&
      point.y() < caption.bottom()) {
    const ControlUI* control = FindControlAt(point);
    // A point over no control stays Client; the class match ignores case.
    if (control && !CaptionBlockingClasses().contains(control->GetClass(), Qt::CaseInsensitive)) {
      return {HitArea::Kind::Caption, {}};
    }
  }
  return {};
}

void SkinWindow::Notify(Notification& notification) {
  if (notification.type == QString::fromUtf16(notify::kClick)) OnClick(notification);
}

void SkinWindow::OnClick(Notification& notification) {
  if (!notification.sender) return;
  const QString name = notification.sender->Name();
  if (name == u"closebtn") {
    Close(1);
  } else if (name == u"minbtn") {
    showMinimized();
  } else if (name == u"maxbtn") {
    showMaximized();
  } else if (name == u"restorebtn") {
    showNormal();
  }
}

bool SkinWindow::FilterKey(QKeyEvent& event) {
  if (event.key() == Qt::Key_Escape) {
    Close(1);
    return true;
  }
  return false;
}

ControlUI* SkinWindow::CreateControl(const QString&) { return nullptr; }

QStringList SkinWindow::CaptionBlockingClasses() const {
  return {QStringLiteral("ButtonUI"), QStringLiteral("OptionUI"), QStringLiteral("TextUI")};
}

void SkinWindow::OnSystemClose() { Close(0); }

Qt::WindowFlags SkinWindow::OwnedWindowFlags() const {
  return Qt::Dialog | Qt::FramelessWindowHint;
}

void SkinWindow::keyPressEvent(QKeyEvent* event) {
  if (FilterKey(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SkinWindow::mousePressEvent(QMouseEvent* event) {
  // Non-left buttons are left to default handling.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const HitArea hit = HitTest(event->position().toPoint());
  if (hit.kind == HitArea::Kind::Client) {
    event->ignore();
    return;
  }
  event->accept();
  QWindow* handle = windowHandle();
  if (hit.kind == HitArea::Kind::Caption) {
    // The system move is tried first; if the platform refuses, mouseMoveEvent drags by hand.
    if (handle && handle->startSystemMove()) return;
    drag_ = Drag::Move;
  } else {
    if (handle && handle->startSystemResize(hit.edges)) return;
    drag_ = Drag::Resize;
    dragEdges_ = hit.edges;
  }
  // Later moves apply their offset to this start point and geometry, so rounding errors do not
  // build up.
  dragStart_ = event->globalPosition().toPoint();
  dragGeometry_ = geometry();
}

void SkinWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint delta = event->globalPosition().toPoint() - dragStart_;
  if (drag_ == Drag::Move) {
    move(dragGeometry_.topLeft() + delta);
  } else if (drag_ == Drag::Resize) {
    QRect target = dragGeometry_;
    const QSize least = minimumSize();
    if (dragEdges_ & Qt::LeftEdge) {
      // The left edge follows the mouse but stops where the width would drop below the minimum.
      // With right at 499 and a minimum of 200, left stops at 300.
      target.setLeft(std::min(target.left() + delta.x(), target.right() + 1 - least.width()));
    }
    if (dragEdges_ & Qt::RightEdge)
      target.setWidth(std::max(least.width(), target.width() + delta.x()));
    if (dragEdges_ & Qt::TopEdge) {
      target.setTop(std::min(target.top() + delta.y(), target.bottom() + 1 - least.height()));
    }
    if (dragEdges_ & Qt::BottomEdge) {
      target.setHeight(std::max(least.height(), target.height() + delta.y()));
    }
    setGeometry(target);
  } else {
    // With no drag under way, the cursor follows the hit test and the event is passed on.
    UpdateCursor(event->position().toPoint());
    event->ignore();
    return;
  }
  event->accept();
}

void SkinWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ == Drag::None) {
    event->ignore();
    return;
  }
  drag_ = Drag::None;
  event->accept();
}

void SkinWindow::UpdateCursor(QPoint point) {
  const HitArea hit = HitTest(point);
  if (hit.kind == HitArea::Kind::Border) {
    setCursor(CursorFor(hit.edges));
  } else {
    unsetCursor();
  }
}

void SkinWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the window again after a hide does not send the notification again.
  if (initSent_) return;
  initSent_ = true;
  // Queued so that it arrives after the show and the first layout; it is dropped if the window
  // ended in the meantime.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!ended_ && root_) SendNotify(root_, QString::fromUtf16(notify::kWindowInit));
      },
      Qt::QueuedConnection);
}

void SkinWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (root_) PlaceControl(root_, rect());
  if (cornerCutter_) cornerCutter_->setGeometry(rect());
}

void SkinWindow::closeEvent(QCloseEvent* event) {
  // Ignored, so Qt neither hides nor closes the window itself. OnSystemClose decides, and by
  // default queues an end with code 0.
  event->ignore();
  if (!ended_) OnSystemClose();
}

}  // namespace forge::ui
