// quilmora-end-programs FOLDER
// The setup's and the uninstaller's way of ending the store's programs before
// they replace or remove their files: ends every running program whose
// executable lies in FOLDER itself (the guardian, the synchronizer, the
// console synchronizer, whatever their names), and only those: a copy of the
// same programs in another folder, another store's or a test's, keeps
// running. It runs from the setup's own temporary folder, never from FOLDER.
//
// A guardian ended a moment after it started a synchronizer again is not left
// with one: the folder is looked at again until none of its programs runs,
// for at most kWaitSeconds. Once none runs any more, the file name of each
// program it found running is printed on standard output, one a line (the
// setup starts the guardian again after an upgrade when the guardian or the
// synchronizer ran).
//
// Exit status: 0 when none of the folder's programs runs any more, 1 when
// one still runs after the wait (named on standard error), 2 for a usage
// error.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/platform.h"
#include "common/processes.h"

using namespace quilmora;

namespace {

constexpr int kWaitSeconds = 20;
constexpr auto kLookEvery = std::chrono::milliseconds(100);

}  // namespace

int main(int argc, char** argv) {
    platform::use_utf8_console();
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (args.size() != 1 || args[0].empty()) {
        std::cerr << "Uso: quilmora-end-programs PASTA" << std::endl;
        return 2;
    }
    const std::string& folder = args[0];

    std::set<std::string> found;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
    for (;;) {
        const std::vector<std::string> running = common::programs_running_in(folder);
        if (running.empty()) break;
        if (std::chrono::steady_clock::now() > deadline) {
            for (const std::string& exe : running)
                std::cerr << "Não foi possível encerrar " << exe << std::endl;
            return 1;
        }
        for (const std::string& exe : running) found.insert(std::filesystem::u8path(exe).filename().u8string());
        common::end_programs_in(folder);
        std::this_thread::sleep_for(kLookEvery);
    }
    for (const std::string& exe : found) std::cout << exe << '\n';
    return 0;
}
