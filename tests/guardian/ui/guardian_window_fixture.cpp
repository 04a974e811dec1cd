/*
 * Builds a temporary program folder holding a copy of the sleeper program, and opens windows on it
 * with a clock the test sets. The copy is watched in two ways: its report file tells that it was
 * started, the process count that it still runs. Waiting pumps Qt's events, so the window's timers
 * fire while a test polls.
 */
#include "tests/guardian/ui/guardian_window_fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include "common/platform/platform.h"
#include "common/processes.h"
#include "tests/support/own_processes.h"
#include "tests/support/widget_test_support.h"

namespace quilmora::guardian::ui {

namespace fs = std::filesystem;

// Members initialize in header order: tmp must precede folder, and folder must precede
// synchronizer.
GuardianWindowTest::GuardianWindowTest()
    : qt(testing_support::qt_application()),
      folder(tmp.path() / fs::u8path("Loja Sincronização")),
      synchronizer(folder / kSynchronizerExecutable),
      clock(testing_support::at(2020, 11, 10, 12, 0, 0)) {
    fs::create_directories(folder);
    fs::copy_file(QUILMORA_SLEEPER_PATH, synchronizer);
}

void GuardianWindowTest::SetUp() {
    if (!testing_support::processes_of_its_own()) GTEST_SKIP() << testing_support::kNoProcessesOfItsOwn;
}

std::unique_ptr<TfrmPrincipal> GuardianWindowTest::new_window() {
    return std::make_unique<TfrmPrincipal>(folder.u8string() + platform::kPathSeparator, clock);
}

int GuardianWindowTest::running() { return common::ContaProcessos(kSynchronizerExecutable); }

// The report is there once it can be read: on Windows the rename that makes
// it holds it open for a moment and refuses readers meanwhile.
bool GuardianWindowTest::started() const {
    return !testing_support::read_file(started_report()).empty();
}

void GuardianWindowTest::forget_start() const { fs::remove(started_report()); }

fs::path GuardianWindowTest::started_report() const {
    fs::path report = synchronizer;
    // += appends without a separator, so QuilmoraAPI.exe gives QuilmoraAPI.exe.started in the same
    // folder.
    return report += ".started";
}

bool GuardianWindowTest::within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

void GuardianWindowTest::start(TfrmPrincipal& w) {
    w.FormCreate();
    // A failed ASSERT returns only from start(), so the calling test runs on.
    ASSERT_TRUE(within(std::chrono::seconds(5), [this] { return started() && running() == 1; }))
        << "the synchronizer did not start";
}

}  // namespace quilmora::guardian::ui
