#pragma once
// Counting and ending the running copies of a program by the name of its
// executable, as the guardian does with the synchronizer, and the programs
// of one folder, as the setup does before it replaces or removes them.

#include <string>
#include <string_view>
#include <vector>

namespace quilmora::common {

// The number of running processes whose executable's file name (without its
// folder) equals `executableName`, ignoring letter case.
int ContaProcessos(std::string_view executableName);

// Ends every running process whose executable matches `executable`, ignoring
// letter case: the full path when `executable` has a folder part, else the file
// name alone. Does not wait for them to go; true when it ended at least one.
bool EncerraProcesso(std::string_view executable);

// The full paths of the running processes whose executable lies in `folder`
// itself (a full path; a trailing separator is ignored), not in a folder
// below it, the folder compared ignoring letter case as EncerraProcesso
// compares a path.
std::vector<std::string> programs_running_in(std::string_view folder);

// Ends at once, without waiting for them to go, the processes
// programs_running_in(folder) lists; a copy of the same program elsewhere
// keeps running. Returns how many it ended.
int end_programs_in(std::string_view folder);

}  // namespace quilmora::common
