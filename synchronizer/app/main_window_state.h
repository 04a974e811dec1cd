#pragma once
// The main window's state: what the window shows of the synchronizer and the
// choice of its send buttons. The application keeps it and is the
// scheduler's front end over it.

#include <string>

#include "common/dates.h"
#include "synchronizer/jobs/job_inputs.h"
#include "synchronizer/scheduler/front_end.h"

namespace quilmora::app {

// The mode of the two send buttons, chosen by the main window's radio buttons:
// the receipts waiting to be posted, those the service refused, or one day's.
enum class SendMode { Pendente1, Pendente3, Data };

// What the main window shows of the synchronizer: its caption, whether the
// test pages are offered, the send mode of the radio buttons and the day of
// the date edit. The window writes the mode and the day back as they change.
struct MainWindowState {
    std::string caption;
    bool btnguiaTesteVisible = false;
    SendMode modoEnvio = SendMode::Pendente1;
    common::Date edtData;
};

// The posting the radio buttons choose; the day mode posts the day of the
// date edit, of every register.
jobs::PostingMode posting_mode(const MainWindowState& window);
// The days the closing button sends: the day of the date edit in the day
// mode, the pending days in the others.
jobs::ClosingDays closing_days(const MainWindowState& window);

// The scheduler's front end over a window state: the send buttons' choice is
// read from it, and what the scheduler shows is written into it.
class WindowStateFrontEnd final : public scheduler::FrontEnd {
public:
    explicit WindowStateFrontEnd(MainWindowState& window) : window_(window) {}

    jobs::PostingMode posting_choice() const override { return posting_mode(window_); }
    jobs::ClosingDays closing_choice() const override { return closing_days(window_); }
    void show_caption(const std::string& caption) override { window_.caption = caption; }
    void offer_test_pages(bool offered) override { window_.btnguiaTesteVisible = offered; }
    void show_day(const common::Date& day) override { window_.edtData = day; }

private:
    MainWindowState& window_;
};

}  // namespace quilmora::app
