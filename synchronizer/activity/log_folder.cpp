/*
 * Builds the path of a month's log folder and makes missing levels on every call, so a folder
 * deleted meanwhile is made again.
 */
#include "synchronizer/activity/log_folder.h"

#include "common/files.h"
#include "common/platform/platform.h"

namespace quilmora::activity {

std::vector<std::string> log_folder_levels(const common::Date& day) {
    const common::DateTime when{day, {}};
    return {
        "Quilmora", "log",
        "Ano" + std::to_string(common::NumeroMes(when, "ANO")) + "_" + std::to_string(common::NumeroMes(when, "MES"))};
}

// Level by level, as a level that exists already is no failure.
std::string LogFolder::of_month(const common::Date& day) const {
    std::string folder = program_folder_;
    for (const std::string& level : log_folder_levels(day)) {
        // Parents come before children, and the separator added last also ends the returned path.
        folder += level + platform::kPathSeparator;
        if (!common::is_folder(folder)) common::make_folder(folder);
    }
    return folder;
}

}  // namespace quilmora::activity
