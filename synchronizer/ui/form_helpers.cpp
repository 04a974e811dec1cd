/*
 * Gives forms a common look and builds their buttons and error boxes from the same few settings.
 */
#include "synchronizer/ui/form_helpers.h"

#include <QFont>
#include <QMessageBox>
#include <QToolButton>
#include <QWidget>

#include "common/widgets/tray_window.h"

namespace quilmora::ui {

void set_up_form(QWidget* form, int width, int height) {
    form->setFont(QFont("Tahoma", 8));
    // The size is fixed before centring, since the position depends on it.
    form->setFixedSize(width, height);
    widgets::centre_on_screen(form);
}

QToolButton* make_speed_button(QWidget* parent, const char* name, const QString& text,
                               QStyle::StandardPixmap picture, const QRect& place) {
    // Qt's parent owns the button and deletes it; callers must not.
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setText(text);
    // An empty text also drops the space reserved beside the icon.
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setGeometry(place);
    return button;
}

void show_error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QString::fromLatin1(kApplicationTitle), text);
}

}  // namespace quilmora::ui
