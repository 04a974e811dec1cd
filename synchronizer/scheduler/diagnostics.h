#pragma once
// The texts of the last request document, of the last result and the
// diagnostic of the last judged answer. The jobs write them; the test pages
// show them, and mmoErro is the answer to the guardian's ping.

#include <string>

namespace quilmora::scheduler {

struct Diagnostics {
    std::string mmoRequest;
    std::string mmoResult;
    std::string mmoErro;
};

}  // namespace quilmora::scheduler
