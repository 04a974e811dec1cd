#pragma once
// The log folder: the program folder followed by "Quilmora", "log" and
// "Ano" + year + "_" + month without a leading zero ("Ano2023_4"). Every file
// goes into the folder of the month in which it is written, so a program
// running across the turn of a month writes the new month's files into the
// new month's folder.

#include <string>
#include <vector>

#include "common/clock.h"

namespace quilmora::activity {

// The three levels below the program folder of `day`'s month.
std::vector<std::string> log_folder_levels(const common::Date& day);

class LogFolder {
public:
    // `programFolder` ends with the path separator.
    LogFolder(std::string programFolder, const common::Clock& clock)
        : program_folder_(std::move(programFolder)), clock_(clock) {}

    // The folder of `day`'s month, ending in the path separator. Each level
    // is made when missing; one that cannot be made is not reported here: a
    // file written into it then fails and says so.
    std::string of_month(const common::Date& day) const;

    // The folder of the current month, patLogErro.
    std::string patLogErro() const { return of_month(clock_.now().date); }

private:
    std::string program_folder_;
    const common::Clock& clock_;
};

}  // namespace quilmora::activity
