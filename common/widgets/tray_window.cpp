/*
 * Builds the notification-area icon and places windows through Qt calls, keeping no state of its
 * own. The menu and the icon are children of the window, so Qt deletes them with it and the
 * returned pointers last no longer than it does.
 */
#include "common/widgets/tray_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace quilmora::widgets {

TrayIcon make_tray_icon(QWidget* window, const QIcon& picture, const QString& tip, const QString& restoreText) {
    auto* menu = new QMenu(window);
    menu->setObjectName("PopupMenu1");
    TrayIcon tray;
    tray.restaura = menu->addAction(restoreText);
    tray.restaura->setObjectName("restaura");
    menu->addSeparator()->setObjectName("N1");
    tray.sair = menu->addAction("Sair do sistema");
    tray.sair->setObjectName("sair");

    tray.icon = new QSystemTrayIcon(picture, window);
    tray.icon->setObjectName("trayIconData");
    tray.icon->setToolTip(tip);
    tray.icon->setContextMenu(menu);
    // The handler keeps a copy of the pointer because `tray` is a local; with the action as
    // context, the connection ends when the action does.
    QAction* restaura = tray.restaura;
    QObject::connect(tray.icon, &QSystemTrayIcon::activated, restaura,
                     [restaura](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick) restaura->trigger();
                     });
    return tray;
}

void put_away(QWidget* window) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        window->hide();
    } else {
        window->showMinimized();
    }
}

void centre_on_screen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // A 400 by 300 frame on a 1920 by 1040 area starting at 0,0 lands at 760,370.
    QRect place(QPoint(0, 0), window->frameGeometry().size());
    place.moveCenter(screen->availableGeometry().center());
    window->move(place.topLeft());
}

}  // namespace quilmora::widgets
