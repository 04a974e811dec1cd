#pragma once
// What the synchronizer's and the guardian's windows share: both programs live
// in the notification area, with an icon whose pop-up menu restores the window
// or ends the program, and their windows are put out of the way rather than
// closed.

#include <QIcon>
#include <QString>

class QAction;
class QSystemTrayIcon;
class QWidget;

namespace quilmora::widgets {

// The icon of `window`'s program, not shown yet, with the tip `tip` and the
// pop-up menu "PopupMenu1": `restoreText` (the action "restaura"), a separator
// ("N1") and "Sair do sistema" ("sair"). A right click opens the menu at the
// cursor; a double click triggers "restaura". The caller connects the actions.
struct TrayIcon {
    QSystemTrayIcon* icon = nullptr;
    QAction* restaura = nullptr;
    QAction* sair = nullptr;
};
TrayIcon make_tray_icon(QWidget* window, const QIcon& picture, const QString& tip, const QString& restoreText);

// Takes `window` out of the way: hidden where there is a notification area to
// bring it back from, minimized to the task bar where there is none.
void put_away(QWidget* window);

// Centres `window`, its frame included, on the primary screen's available area.
void centre_on_screen(QWidget* window);

}  // namespace quilmora::widgets
