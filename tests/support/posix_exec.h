#pragma once
// What the POSIX process starters of the test support share (the PID
// namespaces, the tray test's X session, ChildProcess on POSIX): an argument
// list as exec wants it, and a child's exit status once it has ended.

#include <sys/types.h>

#include <string>
#include <vector>

namespace quilmora::testing_support {

// The texts as a null-terminated array of pointers into them, valid while the
// texts live unchanged.
std::vector<char*> argv_of(const std::vector<std::string>& texts);

// Waits for the child `pid` (again after an interrupting signal): its exit
// status, 128 + the signal that ended it, or -1 when it cannot be waited for.
int wait_exit_status(pid_t pid);

}  // namespace quilmora::testing_support
