#pragma once
// What the scheduler asks of the program that drives it and tells it: the
// posting and the closing days the send buttons run, and what the program
// shows of the synchronizer. The program keeps its own state behind it.

#include <string>

#include "common/dates.h"
#include "synchronizer/jobs/job_inputs.h"

namespace quilmora::scheduler {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The posting the send button of the sales runs.
    virtual jobs::PostingMode posting_choice() const = 0;
    // The days the send button of the daily closing closes.
    virtual jobs::ClosingDays closing_choice() const = 0;

    // The caption, made from the settings at every loading of them.
    virtual void show_caption(const std::string& caption) = 0;
    // Whether the test pages are offered, decided once at start-up.
    virtual void offer_test_pages(bool offered) = 0;
    // The day the synchronizer moved to: today at start-up and at every
    // activation, and a resend request's day while a job honours it.
    virtual void show_day(const common::Date& day) = 0;
};

}  // namespace quilmora::scheduler
