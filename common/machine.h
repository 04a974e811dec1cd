#pragma once
// Clock and machine routines shared by both programs.

#include <functional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/platform/platform.h"

namespace quilmora::common {

// The local time of day in whole seconds, 0 to 86399.
int Seconds(const Clock& clock);

// The text with a trailing path separator unless it already ends with one; an
// empty text gives the separator alone. The store's machines use "\".
std::string AjustaContraBarra(std::string_view StringIn, char separator = platform::kPathSeparator);

// The folder of the program's executable, ending in the path separator.
std::string Path_Do_Executavel();

// The computer's name as the operating system reports it, at most 15 characters.
std::string Nome_do_pc();

// Asks the operating system to trim the process's working set, then lets the
// caller's main loop process its pending events once. Main thread only.
void Clear_memory_pc(const std::function<void()>& processPendingEvents);

}  // namespace quilmora::common
