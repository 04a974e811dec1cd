// A stand-in for a supervised program. It writes how it was started into
// "<its own path>.started" (the number of its arguments, argv[0] included, and
// the path of its executable), then sleeps until it is ended. It ends by
// itself after two minutes, so a failed test leaves nothing running.
#include <unistd.h>

#include <filesystem>
#include <fstream>

int main(int argc, char**) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return 1;
    const std::filesystem::path report = self.string() + ".started";
    const std::filesystem::path partial = report.string() + ".tmp";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << argc << '\n' << self.string() << '\n';
    }
    std::filesystem::rename(partial, report, ec);
    for (int i = 0; i < 120; ++i) sleep(1);
    return 0;
}
