#pragma once
// One running copy of a window program per program folder, as staff expect of
// a program in the notification area: starting it again shows the running
// copy's window, and the new start ends.
//
// The copy that runs holds a lock file in the folder (platform::FileLock,
// freed by the system however the process ends) and watches the folder
// (QFileSystemWatcher: inotify on Linux, the folder's change notifications on
// Windows), so it notices at once, between two documents of a job too, when
// a later start leaves its request file there. It takes the request (deletes
// the file) and shows its window; the later start sees the file gone and
// ends. A copy that is ending (the guardian ends every synchronizer just
// before it starts a new one) never takes a request, and its lock goes with
// it: a start that finds the lock freed while it waits is the running copy
// from then on.

#include <QFileSystemWatcher>
#include <QObject>

#include <chrono>
#include <string>

#include "common/platform/platform.h"

namespace quilmora::widgets {

class SingleCopy final : public QObject {
    Q_OBJECT

public:
    enum class Start {
        Running,   // this is the folder's running copy: go on
        Shown,     // the running copy has taken the request to show its window: end
        NoAnswer,  // the running copy has not taken the request within the limit: end
    };

    // How long a later start waits for the running copy to take its request.
    // A copy at work answers between two documents of its job, and one post
    // may take up to the service's 30 s time-out.
    static constexpr std::chrono::milliseconds kAnswerLimit{35000};

    // `folder` ends with the path separator; `lockFile` and `requestFile`
    // are the names of the two files in it.
    SingleCopy(const std::string& folder, const std::string& lockFile, const std::string& requestFile,
               std::chrono::milliseconds answerLimit = kAnswerLimit);

    // Takes the folder's lock; when another copy holds it, asks that copy to
    // show its window and waits, the application's events running, until it
    // has taken the request, has let the lock go, or the limit has passed. A
    // folder where the lock cannot be made at all does not stop the program:
    // it runs, without the watch. Call once, before the program makes its
    // windows.
    Start start();

signals:
    // A later start in the folder asks the running copy (after start() said
    // Running) to show its window.
    void showRequested();

private:
    // The running copy: the folder watched from now on.
    void watch();
    void take_request();

    std::string folder_;
    std::string lockPath_;
    std::string requestPath_;
    std::chrono::milliseconds answerLimit_;
    platform::FileLock lock_;
    QFileSystemWatcher watcher_;
};

}  // namespace quilmora::widgets
