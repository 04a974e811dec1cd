#pragma once
// The guardian's behaviour without its window: it starts the synchronizer,
// asks it for a sign of life through a pair of files about every two minutes,
// restarts it (leaving a note) when no answer comes, and ends it whenever the
// guardian ends. The window owns the timers and the icon and calls in here;
// the guardian never sleeps and reads the time only through its clock.

#include <cstdint>
#include <string>

#include "common/clock.h"
#include "common/scheduler_clock.h"
#include "guardian/process_control.h"

namespace quilmora::guardian {

// Interval of Timer1, the supervision timer.
inline constexpr int kTimer1Milliseconds = 10000;
// The ping waits more than this between a request and the look for its
// answer, and between that look and the next request.
inline constexpr std::int64_t kPingSeconds = 60;
// The wait before a start, which gives a process just ended time to go away.
inline constexpr int kStartWaitMilliseconds = 1000;

// How often Timer1 ticks and how long the ping waits.
struct PingTimings {
    int timer1_milliseconds = kTimer1Milliseconds;
    std::int64_t ping_seconds = kPingSeconds;
};

// The timings the guardian runs with: kTimer1Milliseconds and kPingSeconds.
// A build with the tests reads either from QUILMORA_TEST_GUARDIAN_TICK_MS
// and QUILMORA_TEST_GUARDIAN_LIMIT_S (common::test_timing), so that an
// end-to-end test sees a restart in seconds instead of minutes; any other
// build, and an unset or unreadable value, keep the real ones.
PingTimings ping_timings();

// What the guardian's window provides.
class GuardianWindow {
public:
    virtual ~GuardianWindow() = default;
    // Switches Timer1 on: Guardian::Timer1Timer every
    // Guardian::timings().timer1_milliseconds from now on. Called once; the
    // timer is never switched off.
    virtual void enableTimer1() = 0;
    // Calls Guardian::startWaitEnded once, kStartWaitMilliseconds from now. A
    // new request before that call replaces the earlier one.
    virtual void waitBeforeStart() = 0;
    // Lets the window handle its pending events once.
    virtual void processPendingEvents() = 0;
    // Ends the application; the window then goes away (and calls FormDestroy).
    virtual void terminate() = 0;
};

// The supervision state, with its values at the guardian's start. Times are
// seconds on the guardian's clock.
struct SupervisionState {
    bool chamaSincronizador = true;  // the next start step starts the synchronizer if none runs
    std::int64_t uTestePing = 0;     // the last request written or answer looked for
    std::int64_t uRespPing = 0;      // the same moment; the look for the answer counts from it
    bool podeTestar = false;         // the next ping step writes a request
    bool aguardaResp = false;        // a request is out; the next ping step looks for the answer
};

// Where the ping stands, read from the flags.
enum class PingStep {
    Idle,     // not armed yet: before the first start step has run
    Ready,    // the next request goes out more than 60 s (ping_seconds) after the last one
    Waiting,  // the answer is looked for more than 60 s (ping_seconds) after the request
};

class Guardian {
public:
    // `programFolder` is the guardian's folder, ending in the separator; the
    // synchronizer is started from it and the files are written into it.
    Guardian(const common::Clock& clock, ProcessControl& processes, GuardianWindow& window, std::string programFolder,
             PingTimings timings = {});

    // Starts the synchronizer if asked to and none runs, and arms the ping.
    // Called at the program's start and by every restart. The start itself
    // comes after the one-second wait the window times (startWaitEnded).
    void ChamarOutrosEXE();
    // The end of the wait asked for by ChamarOutrosEXE.
    void startWaitEnded();

    // One ping step; Timer1 calls it every 10 s (timer1_milliseconds). Throws
    // GuardianError when the request or a restart note cannot be written; the
    // step's time is stamped all the same, so the next attempt comes a minute
    // (ping_seconds) later.
    void Timer1Timer();

    // "Reiniciar sincronizador Quilmora", and the ping's answer to silence:
    // writes the restart note, ends every synchronizer, then starts one again
    // through ChamarOutrosEXE. Throws GuardianError when the note cannot be
    // written, before anything is ended.
    void btnReiniciarSincClick();

    // "Sair do sistema": ends every synchronizer, lets the window handle its
    // pending events, then ends the application.
    void sairClick();
    // "Encerrar  sincronizador Quilmora": the same as sairClick.
    void btnEncerraSincClick();
    // The guardian going away, however it ends: ends every synchronizer again.
    void FormDestroy();

    const PingTimings& timings() const { return timings_; }
    const SupervisionState& state() const { return state_; }
    PingStep ping_step() const;
    // True between ChamarOutrosEXE and the end of its wait.
    bool waiting_to_start() const { return waiting_to_start_; }

private:
    void stop();

    common::SchedulerClock clock_;
    ProcessControl& processes_;
    GuardianWindow& window_;
    std::string folder_;
    PingTimings timings_;
    SupervisionState state_;
    bool timer1_enabled_ = false;
    bool waiting_to_start_ = false;
    bool stopped_ = false;
};

}  // namespace quilmora::guardian
