/*
 * Builds the synchronizer's command line, starts it as a child process and hands the outcome to a
 * test. Both ways of running it share the same arguments: run_sync captures the two output
 * streams, waits for the end and returns them split into lines, while SyncProcess leaves the child
 * running and passes waiting, polling and killing on to the ChildProcess it owns.
 */
#include "tests/support/sync_process.h"

#include <sstream>

namespace quilmora::testing_support {
namespace {

std::vector<std::string> command_line(const std::filesystem::path& program, const std::filesystem::path& folder,
                                      const std::vector<std::string>& arguments) {
    std::vector<std::string> args{program.u8string(), "--folder", folder.u8string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline cuts at the LF, so "a\r\nb" would leave "a\r"; one CR goes, and empty lines stay
        // in the list.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::filesystem::path built_sync_program() { return std::filesystem::u8path(QUILMORA_SYNC_PATH); }

SyncRun run_sync(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                 const std::filesystem::path& program) {
    ChildProcess sync(command_line(program, folder, arguments), ChildStream::captured(), ChildStream::captured());
    // Both streams are read out before the wait: a child blocked on a full pipe would never end.
    const auto [output, errors] = sync.read_to_end();
    SyncRun run;
    run.exit_status = sync.wait();
    run.lines = lines_of(output);
    run.errors = lines_of(errors);
    return run;
}

SyncProcess::SyncProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                         const std::filesystem::path& output)
    : process_(command_line(built_sync_program(), folder, arguments),
               output.empty() ? ChildStream::discarded() : ChildStream::to_file(output)) {}

int SyncProcess::wait() { return process_.wait(); }

bool SyncProcess::running() const { return process_.running(); }

void SyncProcess::kill_now() {
    process_.kill();
    // Takes the killed child's status, so a wait() after this gives -1.
    process_.wait();
}

}  // namespace quilmora::testing_support
