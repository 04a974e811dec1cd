// A stand-in for a supervised program. It writes how it was started into
// "<its own path>.started" (the number of its arguments, argv[0] included, and
// the path of its executable, UTF-8), then sleeps until it is ended. It ends
// by itself after two minutes, so a failed test leaves nothing running.
#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/files.h"

namespace quilmora {
namespace {

// The executable the system runs this process from.
std::filesystem::path own_executable() {
#ifdef _WIN32
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
#else
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
}

}  // namespace
}  // namespace quilmora

using namespace quilmora;

int main(int argc, char**) {
    const std::filesystem::path self = own_executable();
    if (self.empty()) return 1;
    std::filesystem::path report = self;
    report += ".started";
    std::filesystem::path partial = report;
    partial += ".tmp";
    common::write_file(partial.u8string(), std::to_string(argc) + '\n' + self.u8string() + '\n');
    std::error_code ec;
    std::filesystem::rename(partial, report, ec);
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
}
