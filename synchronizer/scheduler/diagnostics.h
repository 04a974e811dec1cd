#pragma once
// The texts of the last request document, of the last result and the
// diagnostic of the last judged answer. The scheduler alone writes them, from
// what the jobs report; the test pages show them, and mmoErro is the answer
// to the guardian's ping.

#include <string>

#include "synchronizer/jobs/job_report.h"

namespace quilmora::scheduler {

struct Diagnostics {
    std::string mmoRequest;
    std::string mmoResult;
    std::string mmoErro;
};

// Puts the texts `shown` sets into `diagnostics`.
inline void apply(Diagnostics& diagnostics, const jobs::ShownTexts& shown) {
    if (shown.mmoRequest) diagnostics.mmoRequest = *shown.mmoRequest;
    if (shown.mmoResult) diagnostics.mmoResult = *shown.mmoResult;
    if (shown.mmoErro) diagnostics.mmoErro = *shown.mmoErro;
}

}  // namespace quilmora::scheduler
