#pragma once
// What the widget tests share: the one QApplication of a test program, on
// Qt's offscreen platform, and ways to reach a window's controls and the
// modal windows it opens.

#include <QApplication>
#include <QString>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>

namespace quilmora::testing_support {

// Created on first use, on the offscreen platform unless QT_QPA_PLATFORM
// names another.
QApplication& qt_application();

// The child of `parent` named `name`; the test fails when there is none.
template <class T>
T& control(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found) throw std::runtime_error(std::string("no control named ") + name);
    return *found;
}

// Runs `action` with the next modal window other than `other_than` as soon as
// it is open, from inside its own event loop. The test fails if none opens
// within five seconds.
void when_modal_opens(const std::function<void(QWidget& modal)>& action, const QWidget* other_than = nullptr);

// Arranges for the next message box (other than `other_than`) to be closed as
// soon as it opens; its text is written to `text`.
void close_next_message_box(QString& text, const QWidget* other_than = nullptr);

}  // namespace quilmora::testing_support
