/*
 * Passes the guardian's process calls on to the shared helpers and the platform layer.
 */
#include "guardian/process_control.h"

#include "common/platform/platform.h"
#include "common/processes.h"

namespace quilmora::guardian {

const std::string kSynchronizerExecutable = std::string("QuilmoraAPI") + platform::kExecutableSuffix;

// Unqualified, the name would find this method itself and recurse without end; the same holds for
// EncerraProcesso below.
int SystemProcesses::ContaProcessos(const std::string& executableName) {
    return common::ContaProcessos(executableName);
}

bool SystemProcesses::EncerraProcesso(const std::string& executable) { return common::EncerraProcesso(executable); }

bool SystemProcesses::start_program(const std::string& path) { return platform::start_program_minimized(path); }

}  // namespace quilmora::guardian
