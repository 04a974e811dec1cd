#pragma once
// What a job hands back: what it did and the texts to show, and what a
// promotion download gave.

#include <optional>
#include <string>
#include <variant>

namespace quilmora::jobs {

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

// What a job that posts did: the documents it posted, those the service
// accepted, those it refused (written back as refused), those left waiting
// for a later run (no answer, a passing error), and the texts to show.
struct JobReport {
    int posted = 0;
    int accepted = 0;
    int refused = 0;
    int waiting = 0;
    ShownTexts texts;

    // Adds what a job run inside this one did; its texts are the later ones.
    void merge(const JobReport& inner) {
        posted += inner.posted;
        accepted += inner.accepted;
        refused += inner.refused;
        waiting += inner.waiting;
        texts.merge(inner.texts);
    }
};

// A promotion download that was answered: the answer's text.
struct DownloadAnswer {
    std::string text;
    friend bool operator==(const DownloadAnswer& a, const DownloadAnswer& b) { return a.text == b.text; }
};
// A promotion download that failed: the failure's text.
struct DownloadFailure {
    std::string text;
    friend bool operator==(const DownloadFailure& a, const DownloadFailure& b) { return a.text == b.text; }
};
using DownloadResult = std::variant<DownloadAnswer, DownloadFailure>;

// The text a download leaves in the result view and ult_get_promo.txt: the
// answer, or the failure.
inline const std::string& text_of(const DownloadResult& result) {
    return std::visit([](const auto& r) -> const std::string& { return r.text; }, result);
}

}  // namespace quilmora::jobs
