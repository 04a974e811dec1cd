#include "synchronizer/shell/log_folder.h"

#include "common/files.h"
#include "common/platform/platform.h"

namespace shell {

std::vector<std::string> log_folder_levels(const zel::Date& day) {
    const zel::DateTime when{day, {}};
    return {"Quilmora", "log",
            "Ano" + std::to_string(zel::NumeroMes(when, "ANO")) + "_" + std::to_string(zel::NumeroMes(when, "MES"))};
}

// Level by level, as a level that exists already is no failure.
std::string LogFolder::of_month(const zel::Date& day) const {
    std::string folder = program_folder_;
    for (const std::string& level : log_folder_levels(day)) {
        folder += level + platform::kPathSeparator;
        if (!zel::is_folder(folder)) zel::make_folder(folder);
    }
    return folder;
}

}  // namespace shell
