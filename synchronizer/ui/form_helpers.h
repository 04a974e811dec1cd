#pragma once
// What the synchronizer's two forms share: their font, their place on the
// screen and their speed buttons (flat buttons with a picture, the text beside
// it when they have one).

#include <QRect>
#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace quilmora::ui {

// The application's title: the tip of the notification icon and the title
// of its message boxes.
inline constexpr char kApplicationTitle[] = "QuilmoraAPI";

// The lock file the running window program holds in its folder (the job
// lock, QuilmoraAPI.lock, is held by whichever synchronizer runs a job, the
// console one's included), and the request file a second start leaves there
// for it to show its window.
inline constexpr char kWindowLockFile[] = "QuilmoraAPI.window.lock";
inline constexpr char kShowRequestFile[] = "QuilmoraAPI.show";

// Tahoma 8 point (the system's nearest font where there is no Tahoma), a
// fixed client area of `width` x `height` pixels, centred on the screen.
void set_up_form(QWidget* form, int width, int height);

QToolButton* make_speed_button(QWidget* parent, const char* name, const QString& text,
                               QStyle::StandardPixmap picture, const QRect& place);

// The error text in a message box, as the form library shows an error that
// a handler did not catch.
void show_error(QWidget* parent, const QString& text);

}  // namespace quilmora::ui
