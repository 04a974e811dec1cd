#pragma once
// Where a job reports between two units of work: a document of the posting
// cycle, a closing, a promotion, a resend row. The synchronizer answers the
// guardian's ping there, lets the front end's loop run once and shows how far
// the job has come, so a job that makes progress is alive to the guardian and
// to the person at the window; a job that hangs reports nothing, so the
// guardian still restarts a hung program.

#include <functional>
#include <string>
#include <utility>

#include "common/dates.h"
#include "synchronizer/jobs/job_report.h"

namespace quilmora::jobs {

class JobProgress {
public:
    using Hook = std::function<void(const std::string& texto)>;
    using DayHook = std::function<void(const common::Date& dia)>;
    using TextsHook = std::function<void(const ShownTexts& texts)>;

    void set_hook(Hook hook) { hook_ = std::move(hook); }
    void set_day_hook(DayHook hook) { day_hook_ = std::move(hook); }
    void set_texts_hook(TextsHook hook) { texts_hook_ = std::move(hook); }

    // `texto` says which job runs and how far it is ("Enviando vendas: 12 de
    // 400").
    void operator()(const std::string& texto) const {
        if (hook_) hook_(texto);
    }

    // The day a resend request asks for, which the main window's date edit
    // shows while it is honoured.
    void dia(const common::Date& dia) const {
        if (day_hook_) day_hook_(dia);
    }

    // The texts to show as a unit of work gives them (a post's body, its
    // judged answer): the scheduler shows them at once, so that a ping
    // answered before the next unit answers with the last judged answer.
    void show_texts(const ShownTexts& texts) const {
        if (texts_hook_) texts_hook_(texts);
    }

private:
    Hook hook_;
    DayHook day_hook_;
    TextsHook texts_hook_;
};

// Records `texts` in the job's `report` and shows them at once through
// `progress`: the report says what the job gave to show when it ends, the
// progress lets a ping answered before then answer with it.
inline void report_texts(JobReport& report, const JobProgress& progress, const ShownTexts& texts) {
    report.texts.merge(texts);
    progress.show_texts(texts);
}

}  // namespace quilmora::jobs
