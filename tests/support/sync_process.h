#pragma once
// Runs the built quilmora-sync as the store's scripts would, and reads what it
// printed.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct SyncRun {
    int exit_status = -1;
    std::vector<std::string> lines;   // standard output, one activity entry a line
    std::vector<std::string> errors;  // standard error
};

// quilmora-sync --folder FOLDER with `arguments`, to its end.
SyncRun run_sync(const std::filesystem::path& folder, const std::vector<std::string>& arguments = {"--once"});

// quilmora-sync started in the background; killed with SIGKILL if still
// running when the object goes away.
class SyncProcess {
public:
    // `output`: the file its standard output goes to; empty: discarded.
    SyncProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                const std::filesystem::path& output = {});
    ~SyncProcess();
    SyncProcess(const SyncProcess&) = delete;
    SyncProcess& operator=(const SyncProcess&) = delete;

    // Waits for its end and gives its exit status (128 + the signal when a
    // signal ended it); -1 when it was already waited for.
    int wait();
    // Whether it has not ended yet.
    bool running() const;
    void kill_now();

private:
    pid_t pid_ = -1;
};

}  // namespace testing_support
