/*
 * Popup menus that load a layout, size themselves to their texts and turn a click on an element
 * into a queued command to the owner window, a shell open, or a quit. A function-local list of
 * guarded pointers tracks the open menus, so that a click in any menu, a press outside, or the
 * application losing the focus closes all of them. Open must follow the constructor and SetSender.
 * A failed Open and a closed menu both end in deleteLater, so nobody has to free a menu.
 */
#include "ui/popups/menu_wnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "platform/shell_open.h"
#include "ui/popups/help_pages.h"
#include "ui/popups/window_texts.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/menu.h"
#include "ui/toolkit/quit.h"

namespace forge::ui {
namespace {

// The context-menu observer: the menus open now.
std::vector<QPointer<CMenuWindow>>& OpenMenus() {
  // QPointer entries turn null when their menu is deleted; dropping them on every access means
  // callers only ever see menus that still exist.
  static std::vector<QPointer<CMenuWindow>> menus;
  std::erase_if(menus, [](const QPointer<CMenuWindow>& menu) { return menu.isNull(); });
  return menus;
}

}  // namespace

// owner->window() makes the top-level window the owner even when a child control is passed. As its
// Qt child, the menu goes with it at the latest.
CMenuWindow::CMenuWindow(QWidget* owner) : ownerWindow_(owner ? owner->window() : nullptr) {
  if (ownerWindow_) setParent(ownerWindow_, windowFlags());
}

CMenuWindow::~CMenuWindow() = default;

void CMenuWindow::CloseAllMenus() {
  for (const auto& menu : OpenMenus()) {
    // Closing only schedules deletion through deleteLater, so every pointer stays valid while the
    // list is walked.
    if (menu) menu->Close(0);
  }
}

int CMenuWindow::OpenMenuCount() {
  auto& menus = OpenMenus();
  return static_cast<int>(std::count_if(menus.begin(), menus.end(), [](const auto& menu) {
    // Menus that have ended but are not yet deleted do not count.
    return menu && !menu->HasEnded();
  }));
}

bool CMenuWindow::Open(const QString& layoutFile, QPoint screenPoint) {
  skinFile_ = QStringLiteral("xml\\") + layoutFile;
  if (!Create(ownerWindow_)) {
    // Nobody holds a reference to a menu that failed to load, so it frees itself.
    deleteLater();
    return false;
  }
  // Only a menu that was created joins the list.
  OpenMenus().emplace_back(this);
  // Another application taking the focus closes the menus, as a click outside them does.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) CloseAllMenus();
  });
  // The measured size is set before show, so the menu never appears at its layout size first.
  resize(MeasureMenu());
  move(screenPoint);
  show();
  raise();
  activateWindow();
  setFocus();
  return true;
}

QString CMenuWindow::MenuName() const { return Root() ? Root()->Name() : QString(); }

Qt::WindowFlags CMenuWindow::OwnedWindowFlags() const {
  return Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
}

void CMenuWindow::InitWindow() {
  // The texts are put on before the menu is measured and shown, so it never shows the
  // layout's own texts first.
  ApplyLanguageTexts(*this, "MenuWnd");
}

QSize CMenuWindow::MeasureMenu() const {
  QSize size = LayoutInfo().size;
  auto* menu = dynamic_cast<ContainerUI*>(Root());
  if (!menu) return size;
  int width = 0;
  // Height: the top and bottom insets, each visible element's height plus the child padding, then
  // one padding taken off. Example: insets 4 and 4, two elements 24 high, padding 2 gives 8 + 26 +
  // 26 - 2 = 58.
  int height = menu->Inset().top() + menu->Inset().bottom();
  for (int i = 0; i < menu->Count(); ++i) {
    auto* element = dynamic_cast<LabelUI*>(menu->ItemAt(i));
    if (!element || !element->IsVisible()) continue;
    // The element's margin around its text is kept, so the widest text still fits with the same
    // margins.
    const int padding = element->width() - element->TextRect().width();
    width = std::max(width, element->TextExtent().width() + padding);
    height += element->Layout().height + menu->ChildPadding();
  }
  if (menu->Count() > 0) height -= menu->ChildPadding();
  width += menu->Inset().left() + menu->Inset().right();
  // The menu never shrinks below the size the layout gives it.
  return {std::max(size.width(), width), std::max(size.height(), height)};
}

void CMenuWindow::Notify(Notification& notification) {
  // Only item clicks that have a sender act.
  if (notification.type != QString::fromUtf16(notify::kItemClick) || !notification.sender) return;
  OnItemClick(notification.sender->Name());
  // Commands are queued, so they run after every menu has closed.
  CloseAllMenus();
}

void CMenuWindow::OnItemClick(const QString& item) {
  const QString menu = MenuName();
  if (menu == u"MenuCreater") {
    if (item == u"ItemAddFile") {
      PostCommand(MenuCommand::AddFiles);
    } else if (item == u"ItemAddFolder") {
      PostCommand(MenuCommand::AddFolder);
    } else if (item == u"ItemRemove") {
      PostCommand(MenuCommand::Remove);
    }
  } else if (menu == u"MenuExtractor") {
    if (item == u"ItemOpenFolder") {
      PostCommand(MenuCommand::OpenFolder);
      return;
    }
    // sender_ is a QPointer, so a sender deleted while the menu was open gives no command.
    if (item != u"ItemExtractISOFile" || !sender_) return;
    if (sender_->Name() == u"ExtractFileList") {
      PostCommand(MenuCommand::Extract, 0);
    } else if (sender_->Name() == u"FileTree") {
      PostCommand(MenuCommand::Extract, 1);
    }
  } else if (menu == u"MenuHelp") {
    if (item == u"ItemHelp") {
      GetShellOpener().Open(UserGuidePage().string());
    } else if (item == u"ItemSupport") {
      GetShellOpener().Open(SupportPage().string());
    } else if (item == u"ItemExit") {
      RequestQuit(0);
    }
  }
}

void CMenuWindow::PostCommand(MenuCommand command, std::int64_t lParam) {
  // The guarded copy lets the queued call see whether the owner still exists; wParam is always 0.
  QPointer<QWidget> owner = ownerWindow_;
  if (!owner) return;
  QMetaObject::invokeMethod(
      owner,
      [owner, command, lParam] {
        // An owner that is not a MenuCommandTarget ignores the command.
        if (auto* target = dynamic_cast<MenuCommandTarget*>(owner.data())) {
          target->OnMenuCommand(command, 0, lParam);
        }
      },
      Qt::QueuedConnection);
}

bool CMenuWindow::FilterKey(QKeyEvent& event) {
  if (event.key() == Qt::Key_Escape) {
    Close(0);
    return true;
  }
  return false;
}

void CMenuWindow::mousePressEvent(QMouseEvent* event) {
  // The event is accepted and every menu closes, without calling the base class.
  if (!rect().contains(event->position().toPoint())) {
    // A press outside: the menus close without any action.
    event->accept();
    CloseAllMenus();
    return;
  }
  SkinWindow::mousePressEvent(event);
}

// Deferred deletion lets the caller of Close finish with the object first.
void CMenuWindow::OnFinalMessage() { deleteLater(); }

}  // namespace forge::ui
