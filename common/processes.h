#pragma once
// Counting and ending the running copies of a program by the name of its
// executable, as the guardian does with the synchronizer.

#include <string_view>

namespace quilmora::common {

// The number of running processes whose executable's file name (without its
// folder) equals `executableName`, ignoring letter case.
int ContaProcessos(std::string_view executableName);

// Ends every running process whose executable matches `executable`, ignoring
// letter case: the full path when `executable` has a folder part, else the file
// name alone. Does not wait for them to go; true when it ended at least one.
bool EncerraProcesso(std::string_view executable);

}  // namespace quilmora::common
