/*
 * Passes on what the clock and the platform layer report; the executable's folder goes through
 * AjustaContraBarra, so a file name can be appended to it directly.
 */
#include "common/machine.h"

namespace quilmora::common {

int Seconds(const Clock& clock) { return clock.now().time.seconds_of_day(); }

std::string AjustaContraBarra(std::string_view StringIn, char separator) {
    std::string out(StringIn);
    if (out.empty() || out.back() != separator) out += separator;
    return out;
}

std::string Path_Do_Executavel() { return AjustaContraBarra(platform::executable_folder()); }

std::string Nome_do_pc() { return platform::computer_name(); }

void Clear_memory_pc(const std::function<void()>& processPendingEvents) {
    platform::trim_working_set();
    // Calling an empty std::function would throw.
    if (processPendingEvents) processPendingEvents();
}

}  // namespace quilmora::common
