#include "common/widgets/single_copy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "common/files.h"

namespace quilmora::widgets {
namespace {

// How often a later start looks whether its request has been taken or the
// lock let go.
constexpr std::chrono::milliseconds kLookInterval{50};

}  // namespace

SingleCopy::SingleCopy(const std::string& folder, const std::string& lockFile, const std::string& requestFile,
                       std::chrono::milliseconds answerLimit)
    : folder_(folder), lockPath_(folder + lockFile), requestPath_(folder + requestFile), answerLimit_(answerLimit) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &SingleCopy::take_request);
}

SingleCopy::Start SingleCopy::start() {
    switch (lock_.try_acquire(lockPath_)) {
        case platform::FileLock::Outcome::Acquired:
            watch();
            return Start::Running;
        case platform::FileLock::Outcome::Failed:
            return Start::Running;
        case platform::FileLock::Outcome::HeldElsewhere:
            break;
    }
    // The running copy may bring its window to the front only with the right
    // this start, the one the user has just made, has.
    platform::let_another_program_come_to_the_front();
    if (!common::write_file(requestPath_, "")) return Start::NoAnswer;

    Start outcome = Start::NoAnswer;
    QEventLoop waiting;
    QTimer look;
    QElapsedTimer waited;
    waited.start();
    connect(&look, &QTimer::timeout, &waiting, [&] {
        if (!common::file_exists(requestPath_)) {
            outcome = Start::Shown;
        } else if (lock_.try_acquire(lockPath_) == platform::FileLock::Outcome::Acquired) {
            // The copy that held the lock has ended without taking the
            // request: this one runs now, and its own request is void.
            common::remove_file(requestPath_);
            watch();
            outcome = Start::Running;
        } else if (waited.hasExpired(answerLimit_.count())) {
            // Taken back, unless the running copy takes it at this moment.
            outcome = common::remove_file(requestPath_) ? Start::NoAnswer : Start::Shown;
        } else {
            return;
        }
        waiting.quit();
    });
    look.start(kLookInterval);
    waiting.exec();
    return outcome;
}

void SingleCopy::watch() {
    watcher_.addPath(QString::fromStdString(folder_));
    // A request made before the watch began is taken once the program's
    // event loop runs, when its window is there to be shown.
    QMetaObject::invokeMethod(this, &SingleCopy::take_request, Qt::QueuedConnection);
}

void SingleCopy::take_request() {
    if (common::remove_file(requestPath_)) emit showRequested();
}

}  // namespace quilmora::widgets
