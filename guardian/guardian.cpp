#include "guardian/guardian.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/test_timings.h"
#include "guardian/guardian_files.h"

namespace quilmora::guardian {

PingTimings ping_timings() {
    PingTimings timings;
    if (const auto tick = common::test_timing("QUILMORA_TEST_GUARDIAN_TICK_MS")) {
        timings.timer1_milliseconds = static_cast<int>(std::min<long>(*tick, std::numeric_limits<int>::max()));
    }
    if (const auto limit = common::test_timing("QUILMORA_TEST_GUARDIAN_LIMIT_S")) timings.ping_seconds = *limit;
    return timings;
}

Guardian::Guardian(const common::Clock& clock, ProcessControl& processes, GuardianWindow& window,
                   std::string programFolder, PingTimings timings)
    : clock_(clock), processes_(processes), window_(window), folder_(std::move(programFolder)), timings_(timings) {}

PingStep Guardian::ping_step() const {
    if (state_.podeTestar) return PingStep::Ready;
    if (state_.aguardaResp) return PingStep::Waiting;
    return PingStep::Idle;
}

void Guardian::ChamarOutrosEXE() {
    if (stopped_) return;
    waiting_to_start_ = true;
    window_.waitBeforeStart();
}

void Guardian::startWaitEnded() {
    if (stopped_ || !waiting_to_start_) return;
    waiting_to_start_ = false;
    // Whether the start succeeded is not looked at: a synchronizer that did
    // not start does not answer, and the ping restarts it again.
    if (state_.chamaSincronizador && processes_.ContaProcessos(kSynchronizerExecutable) == 0) {
        processes_.start_program(folder_ + kSynchronizerExecutable);
    }
    state_.podeTestar = true;
    if (!timer1_enabled_) {
        timer1_enabled_ = true;
        window_.enableTimer1();
    }
    state_.chamaSincronizador = false;
}

void Guardian::Timer1Timer() {
    // No step runs while a start is pending: the synchronizer has just been
    // ended, and looking for its answer now would only restart it again.
    if (stopped_ || waiting_to_start_) return;
    const std::int64_t now = clock_.now();
    if (state_.podeTestar) {
        if (now - state_.uTestePing > timings_.ping_seconds) {
            state_.uTestePing = now;
            state_.uRespPing = now;
            write_ping_request(folder_);
            state_.podeTestar = false;
            state_.aguardaResp = true;
        }
    } else if (state_.aguardaResp && now - state_.uRespPing > timings_.ping_seconds) {
        state_.uRespPing = now;
        state_.uTestePing = now;
        if (!take_ping_answer(folder_)) btnReiniciarSincClick();
        state_.aguardaResp = false;
        state_.podeTestar = true;
    }
}

void Guardian::btnReiniciarSincClick() {
    if (stopped_) return;
    // The note comes first: a restart that cannot leave its note does not go on.
    write_restart_note(folder_, clock_.clock().now());
    processes_.EncerraProcesso(kSynchronizerExecutable);
    state_.chamaSincronizador = true;
    ChamarOutrosEXE();
}

void Guardian::stop() {
    // From here on nothing starts the synchronizer again, not even a tick or a
    // start wait still pending in the window's events.
    stopped_ = true;
    waiting_to_start_ = false;
    processes_.EncerraProcesso(kSynchronizerExecutable);
}

void Guardian::sairClick() {
    stop();
    window_.processPendingEvents();
    window_.terminate();
}

void Guardian::btnEncerraSincClick() { sairClick(); }

void Guardian::FormDestroy() { stop(); }

}  // namespace quilmora::guardian
