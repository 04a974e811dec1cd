#pragma once
// The guardian's hold on the synchronizer's process: counting, ending and
// starting it. The supervision reaches processes only through this interface.

#include <string>

namespace quilmora::guardian {

// The synchronizer's executable, in the guardian's own folder.
extern const std::string kSynchronizerExecutable;

class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Running processes whose executable's file name is `executableName`,
    // ignoring letter case.
    virtual int ContaProcessos(const std::string& executableName) = 0;
    // Ends every running process whose executable matches, without waiting;
    // true when it ended at least one.
    virtual bool EncerraProcesso(const std::string& executable) = 0;
    // Starts the program at `path` minimized and with no arguments; true when
    // it started.
    virtual bool start_program(const std::string& path) = 0;
};

// The operating system's processes.
class SystemProcesses final : public ProcessControl {
public:
    int ContaProcessos(const std::string& executableName) override;
    bool EncerraProcesso(const std::string& executable) override;
    bool start_program(const std::string& path) override;
};

}  // namespace quilmora::guardian
