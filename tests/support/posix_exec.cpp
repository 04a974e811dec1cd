/*
 * Prepares argument lists for exec and turns a child's wait status into one number.
 */
#include "tests/support/posix_exec.h"

#include <sys/wait.h>

#include <cerrno>

namespace quilmora::testing_support {

std::vector<char*> argv_of(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

int wait_exit_status(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child killed by SIGKILL (9) gives 137, the number a shell would report.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quilmora::testing_support
