#pragma once
// The texts of the last request document, of the last result and the
// diagnostic of the last judged answer. The scheduler alone writes them, from
// what the jobs report; the test pages show them, and mmoErro is the answer
// to the guardian's ping.

#include <optional>
#include <string>

namespace quilmora::scheduler {

struct Diagnostics {
    std::string mmoRequest;
    std::string mmoResult;
    std::string mmoErro;
};

// What a job gives to show: each text it sets replaces the one shown, each it
// leaves unset keeps the one before.
struct ShownTexts {
    std::optional<std::string> mmoRequest;
    std::optional<std::string> mmoResult;
    std::optional<std::string> mmoErro;

    // `later` over these: the texts it sets replace these.
    void merge(const ShownTexts& later) {
        if (later.mmoRequest) mmoRequest = later.mmoRequest;
        if (later.mmoResult) mmoResult = later.mmoResult;
        if (later.mmoErro) mmoErro = later.mmoErro;
    }
};

// Puts the texts `shown` sets into `diagnostics`.
inline void apply(Diagnostics& diagnostics, const ShownTexts& shown) {
    if (shown.mmoRequest) diagnostics.mmoRequest = *shown.mmoRequest;
    if (shown.mmoResult) diagnostics.mmoResult = *shown.mmoResult;
    if (shown.mmoErro) diagnostics.mmoErro = *shown.mmoErro;
}

}  // namespace quilmora::scheduler
