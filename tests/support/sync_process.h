#pragma once
// Runs the built quilmora-sync as the store's scripts would, and reads what it
// printed.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace quilmora::testing_support {

struct SyncRun {
    int exit_status = -1;
    std::vector<std::string> lines;   // standard output, one activity entry a line
    std::vector<std::string> errors;  // standard error
};

// The built quilmora-sync, in the build's bin/ folder.
std::filesystem::path built_sync_program();

// quilmora-sync --folder FOLDER with `arguments`, to its end; `program` is
// the executable run.
SyncRun run_sync(const std::filesystem::path& folder, const std::vector<std::string>& arguments = {"--once"},
                 const std::filesystem::path& program = built_sync_program());

// quilmora-sync started in the background; killed if still running when the
// object goes away.
class SyncProcess {
public:
    // `output`: the file its standard output goes to; empty: discarded.
    SyncProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                const std::filesystem::path& output = {});

    // Waits for its end and gives its exit status (POSIX: 128 + the signal
    // when a signal ended it); -1 when it was already waited for.
    int wait();
    // Whether it has not ended yet.
    bool running() const;
    void kill_now();

private:
    ChildProcess process_;
};

}  // namespace quilmora::testing_support
