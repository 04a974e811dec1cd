// The resident memory of the synchronizer's window program over 100
// scheduler cycles: the real main window (Qt's offscreen platform), its core,
// the Firebird test server and quilmora-testservice, with every cycle posting
// new receipts, storing the promotions and reading the resend requests. The
// clock is injected, so the 100 cycles run in a minute or two instead of 50.
// Prints the resident set and the bytes the C library's heap holds in use
// (its blocks and mapped chunks in use, without the allocator's free pages)
// after start-up and after every 10 cycles. The receipts are inserted through
// this process's own Firebird connection, so its client's memory counts too.
//   build/bench/window_memory_bench [CYCLES]    (100 by default)
//
// Needs the Firebird test server: scripts/firebird-server.sh start (as root).

#include <QApplication>

#include <malloc.h>

#include <iostream>
#include <string>

#include "bench/job_bench.h"
#include "synchronizer/ui/main_window.h"
#include "tests/support/erp_rows.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora {
namespace {

constexpr int kReceiptsPerCycle = 20;

// Resident set and heap in use, as one line.
std::string memory_figures() {
    const struct mallinfo2 heap = mallinfo2();
    return std::to_string(bench::status_kb("VmRSS")) + " kB resident, heap in use " +
           std::to_string((heap.uordblks + heap.hblkhd) / 1024) + " kB";
}

std::string promotion_answer() {
    return testing_support::read_file(QUILMORA_SOURCE_DIR "/tests/fixtures/service/promociones.txt");
}

}  // namespace
}  // namespace quilmora

using namespace quilmora;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int cycles = argc > 1 ? std::stoi(argv[1]) : 100;
    try {
        testing_support::FirebirdTestDb db;
        testing_support::TestService service;
        testing_support::TempFolder folder;
        service.set_promotion_answer(promotion_answer());
        service.set_resend_requests(testing_support::ResendList::Sales, {{"2020-11-03", "1"}});
        testing_support::ManualClock clock{testing_support::at(2020, 11, 10, 8, 0, 0)};
        testing_support::write_settings(
            folder.path(), testing_support::store_settings(db, service.base_url(), {{"DataUltFecha", "09/11/2020"}}));

        ui::TfrmPrincipal window(folder.with_separator(), clock);
        window.FormCreate("BENCH");
        QApplication::processEvents();
        std::cout << "after start-up: " << memory_figures() << std::endl;

        long long next = 1;
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            for (int n = 0; n < kReceiptsPerCycle; ++n, ++next) {
                insert_receipt(db, testing_support::receipt_row(next, 1 + static_cast<int>(next % 3), {2020, 11, 3}),
                               {testing_support::ItemRow{}});
            }
            // Every job is due: sales (with the closing), promotions, resend requests.
            clock.advance(700);
            window.timerGeralTimer();
            window.timerPingTimer();
            QApplication::processEvents();
            if (cycle % 10 == 0) std::cout << "after " << cycle << " cycles: " << memory_figures() << std::endl;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "window_memory_bench: " << e.what() << "\n";
        return 1;
    }
}
