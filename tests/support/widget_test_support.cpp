/*
 * Sets up Qt for tests without a screen and deals with modal windows. A modal window's exec()
 * blocks the test that opens it, so the reaction has to be arranged beforehand: a timer, which
 * also ticks in the modal's own event loop, looks for the window and runs the action on it.
 */
#include "tests/support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace quilmora::testing_support {

QApplication& qt_application() {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* app = new QApplication(argc, argv);
        // Otherwise closing a test's last window would ask the application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        return app;
    }();
    return *application;
}

void when_modal_opens(const std::function<void(QWidget& modal)>& action, const QWidget* other_than) {
    auto* poll = new QTimer;
    // 500 ticks of 10 ms make the five seconds.
    auto tries = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, action, other_than] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != other_than && modal->isVisible()) {
            poll->deleteLater();
            // Stopped before the action runs: if that starts an event loop, another tick would run
            // it again.
            poll->stop();
            // Nothing may be thrown through Qt's event loop.
            try {
                action(*modal);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                modal->close();
            }
        } else if (--*tries == 0) {
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    poll->start(10);
}

// `text` is held by reference and must outlive the wait for the box.
void close_next_message_box(QString& text, const QWidget* other_than) {
    when_modal_opens(
        [&text](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            text = box ? box->text() : QString("(not a message box)");
            modal.close();
        },
        other_than);
}

}  // namespace quilmora::testing_support
