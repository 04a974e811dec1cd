// One running copy per program folder, in a folder whose name holds a blank
// and accented letters. The copies are objects of this test program: the
// folder's lock refuses a second holder in the same process as well, on both
// systems, so nothing here is told apart from two programs but the process.
#include "common/widgets/single_copy.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "common/platform/platform.h"
#include "tests/support/temp_folder.h"
#include "tests/support/widget_test_support.h"

namespace quilmora::widgets {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Start = SingleCopy::Start;

constexpr char kLock[] = "Programa.lock";
constexpr char kRequest[] = "Programa.show";

class SingleCopyTest : public ::testing::Test {
protected:
    SingleCopyTest() { fs::create_directories(folder); }

    // A copy of the program on the folder, counting the requests to show its
    // window that reach it.
    std::unique_ptr<SingleCopy> copy(std::chrono::milliseconds answerLimit = SingleCopy::kAnswerLimit) {
        auto made = std::make_unique<SingleCopy>(program_folder(), kLock, kRequest, answerLimit);
        QObject::connect(made.get(), &SingleCopy::showRequested, [this, of = made.get()] { ++shown[of]; });
        return made;
    }
    std::string program_folder() const { return folder.u8string() + platform::kPathSeparator; }
    fs::path request() const { return folder / kRequest; }
    // What a second start writes.
    void write_request() const { testing_support::write_file(request(), ""); }
    // Whether another process would find the lock held.
    bool lock_held() const {
        platform::FileLock probe;
        return probe.try_acquire(program_folder() + kLock) == platform::FileLock::Outcome::HeldElsewhere;
    }
    // Lets the events run until `condition` holds; false when it does not
    // within five seconds.
    static bool soon(const std::function<bool()>& condition) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!condition()) {
            if (elapsed.hasExpired(5000)) return false;
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return true;
    }
    // Lets the events that are due run, for `span`.
    static void events_for(std::chrono::milliseconds span) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!elapsed.hasExpired(span.count())) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }

    // The lock alone, as a copy that never takes a request holds it.
    std::shared_ptr<void> bare_lock() const {
        auto lock = std::make_shared<platform::FileLock>();
        EXPECT_EQ(lock->try_acquire(program_folder() + kLock), platform::FileLock::Outcome::Acquired);
        return lock;
    }

    QCoreApplication& qt = testing_support::qt_application();
    testing_support::TempFolder tmp;
    const fs::path folder = tmp.path() / fs::u8path("Loja Sincronização");
    std::map<const SingleCopy*, int> shown;
    const SingleCopy* first = nullptr;  // the running copy of a case, when one holds the lock
};

TEST_F(SingleCopyTest, TheFirstStartRunsAndTakesEveryRequestAtOnce) {
    auto running = copy();
    ASSERT_EQ(running->start(), Start::Running);
    EXPECT_TRUE(lock_held());

    for (int made = 1; made <= 3; ++made) {
        SCOPED_TRACE(made);
        write_request();
        EXPECT_TRUE(soon([&] { return shown[running.get()] == made; })) << "the request was not noticed";
        EXPECT_TRUE(soon([&] { return !fs::exists(request()); })) << "nor taken";
    }
}

// A request made just before the copy began to watch (a start that found the
// lock held a moment earlier) is taken once the program's events run, when
// its window is there to be shown.
TEST_F(SingleCopyTest, ARequestMadeBeforeTheWatchIsTakenOnceTheEventsRun) {
    write_request();
    auto running = copy();
    ASSERT_EQ(running->start(), Start::Running);
    EXPECT_EQ(shown[running.get()], 0);
    EXPECT_TRUE(soon([&] { return shown[running.get()] == 1; }));
    EXPECT_FALSE(fs::exists(request()));
}

// What a second start finds holding the lock, and what it does.
TEST_F(SingleCopyTest, ASecondStartEndsOnceTheRunningCopyHasShownItsWindowAndRunsOnlyInPlaceOfOneThatEnded) {
    const struct {
        const char* holder;
        // Holds the folder's lock until the holder's end.
        std::function<std::shared_ptr<void>()> hold;
        // When the bare lock is let go while the second start waits; never by then when zero.
        std::chrono::milliseconds let_go;
        std::chrono::milliseconds answer_limit;
        Start second;
        int shown_by_holder;
    } cases[] = {
        {"the running copy",
         [this]() -> std::shared_ptr<void> {
             std::shared_ptr<SingleCopy> running = copy();
             EXPECT_EQ(running->start(), Start::Running);
             first = running.get();
             return running;
         },
         0ms, SingleCopy::kAnswerLimit, Start::Shown, 1},
        // The guardian has just ended it: its lock outlives it for a moment.
        {"a copy ending while the second start waits", [this] { return bare_lock(); }, 300ms,
         SingleCopy::kAnswerLimit, Start::Running, 0},
        {"a copy that takes no request", [this] { return bare_lock(); }, 0ms, 400ms, Start::NoAnswer, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        first = nullptr;
        std::shared_ptr<void> holder = c.hold();
        QTimer let_go;
        let_go.setSingleShot(true);
        QObject::connect(&let_go, &QTimer::timeout, [&holder] { holder.reset(); });
        if (c.let_go > 0ms) let_go.start(c.let_go);

        auto second = copy(c.answer_limit);
        EXPECT_EQ(second->start(), c.second);
        EXPECT_FALSE(fs::exists(request())) << "a request is left behind";
        if (first) {
            EXPECT_EQ(shown[first], c.shown_by_holder);
        }
        EXPECT_TRUE(lock_held());

        // A copy that runs in place of the one that ended takes the next
        // request; its own start's request was no request to show itself.
        if (c.second == Start::Running) {
            events_for(300ms);
            EXPECT_EQ(shown[second.get()], 0);
            write_request();
            EXPECT_TRUE(soon([&] { return shown[second.get()] == 1; }));
        }
        second.reset();
        holder.reset();
        shown.clear();
    }
}

TEST_F(SingleCopyTest, AFolderWhereNoLockCanBeMadeDoesNotStopTheProgram) {
    fs::remove_all(folder);
    auto running = copy();
    EXPECT_EQ(running->start(), Start::Running);
}

}  // namespace
}  // namespace quilmora::widgets
