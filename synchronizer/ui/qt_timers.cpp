/*
 * Implements the core's timer control with two QTimers: habilTimer switches both, habilPing the
 * ping alone, and the constructor sets their intervals without starting either.
 */
#include "synchronizer/ui/qt_timers.h"

namespace quilmora::ui {

QtTimers::QtTimers(QObject* parent) : QObject(parent), timerGeral_(this), timerPing_(this) {
    timerGeral_.setObjectName("timerGeral");
    timerGeral_.setInterval(scheduler::kFirstTickMilliseconds);
    timerPing_.setObjectName("timerPing");
    timerPing_.setInterval(scheduler::kPingMilliseconds);
}

// Starting a running timer starts its interval anew.
void QtTimers::habilTimer(bool HabilitaIn) {
    if (HabilitaIn) {
        timerGeral_.start();
        timerPing_.start();
    } else {
        timerGeral_.stop();
        timerPing_.stop();
    }
}

void QtTimers::habilPing(bool HabilitaIn) {
    if (HabilitaIn) {
        timerPing_.start();
    } else {
        timerPing_.stop();
    }
}

// A running timer begins its wait again with the new interval; a stopped one stays stopped.
void QtTimers::set_tick_interval(int milliseconds) { timerGeral_.setInterval(milliseconds); }

}  // namespace quilmora::ui
