#pragma once
// The two timers of the main window behind the core's timer interface: the
// scheduler tick (10 s at first, 30 s from the first tick on) and the ping
// answer (20 s). Both are off until the settings are first loaded.

#include <QObject>
#include <QTimer>

#include "synchronizer/scheduler/jobs.h"

namespace quilmora::ui {

class QtTimers final : public QObject, public scheduler::TimerControl {
    Q_OBJECT

public:
    explicit QtTimers(QObject* parent = nullptr);

    void habilTimer(bool HabilitaIn) override;
    void habilPing(bool HabilitaIn) override;
    void set_tick_interval(int milliseconds) override;

    QTimer& timerGeral() { return timerGeral_; }
    QTimer& timerPing() { return timerPing_; }

private:
    QTimer timerGeral_;
    QTimer timerPing_;
};

}  // namespace quilmora::ui
