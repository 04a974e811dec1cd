// quilmora-sync run as a process against the Firebird test server and the test
// service: a resend request for a day of more receipts than one cycle takes,
// and closing requests for a day not over yet.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/clock.h"
#include "tests/e2e/sync_e2e_fixture.h"

namespace quilmora {
namespace {

using testing_support::ResendList;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;

TEST_F(SyncEndToEnd, AResendOfADayOfMoreThan400ReceiptsPostsEveryOneOfThemOnce) {
    constexpr int kReceipts = 901;  // two batches of 400 and one of 101
    auto accepted = testing_support::receipt_row(1, 1, kDay);
    accepted.sinc_quilmora = 2;
    testing_support::insert_receipts(db, accepted, kReceipts);
    accepted.nro_cx = 2;  // another register's receipts of the day are not asked for
    testing_support::insert_receipts(db, accepted, 5);
    auto cancelled = testing_support::cancellation_row(2001, 2, kDay);
    cancelled.sinc_quil = 2;
    insert_cancellation(db, cancelled);
    service.set_resend_requests(ResendList::Sales, {{"2020-11-03", "1"}});

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    std::map<std::string, int> times_posted;
    for (const std::string& posted : testing_support::movements_in(service.journal())) ++times_posted[posted];
    for (int nro = 1; nro <= kReceipts; ++nro) EXPECT_EQ(times_posted["1:" + std::to_string(nro)], 1) << nro;
    // The cancellations of every register of the day go with it.
    EXPECT_EQ(times_posted["2:2001"], 1);
    EXPECT_EQ(times_posted["2:-2001"], 1);
    EXPECT_EQ(times_posted.size(), static_cast<std::size_t>(kReceipts) + 2);
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE sinc_quilmora <> 2")->integer("N"), 0);
}

// A day posted again holds rows the service accepted before; one whose
// document can no longer be built (a payment text or a receipt copy broken
// since) is recorded as such, and stays accepted: refused is the service's
// word alone.
TEST_F(SyncEndToEnd, AResentDayLeavesAcceptedRowsAcceptedWhenTheirDocumentCannotBeBuilt) {
    auto sale = testing_support::receipt_row(1, 1, kDay);
    sale.sinc_quilmora = 2;
    insert_receipt(db, sale);
    testing_support::insert_payment_text(db, 1, 1, kDay, "Dinheiro^dez reais");
    auto cancelled = testing_support::cancellation_row(2, 1, kDay);
    cancelled.sinc_quil = 2;
    cancelled.memo_quil = "2020-11-03T10:00:00.000-0300\r\nsem marcador\r\n";
    insert_cancellation(db, cancelled);
    auto waiting = testing_support::receipt_row(3, 1, kDay);
    waiting.sinc_quilmora = 1;
    insert_receipt(db, waiting);
    testing_support::insert_payment_text(db, 3, 1, kDay, "Dinheiro^dez reais");
    service.set_resend_requests(ResendList::Sales, {{"2020-11-03", "1"}});

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(testing_support::movements_in(service.journal()).empty());
    EXPECT_EQ(testing_support::receipt_state(db, 1), 2);
    EXPECT_EQ(testing_support::cancellation_state(db, 2), 2);
    EXPECT_EQ(testing_support::receipt_state(db, 3), 3) << "a row never accepted is refused, as before";
    EXPECT_THAT(entries(run), testing::Contains(testing::StartsWith("Erro documento: 1 - 1 - 03/11/2020\t")));
    EXPECT_THAT(entries(run), testing::Contains(testing::StartsWith("Erro documento: 1 - 2 - 03/11/2020\t")));
    EXPECT_TRUE(std::filesystem::exists(log_folder() / "Vda1_1.txt"));
    EXPECT_TRUE(std::filesystem::exists(log_folder() / "Dlt p.12_1.txt"));
}

// The service asking for the closing of today, or of a later day, would have
// a day closed with the sales so far, and the last closing date would reach
// today: such a request waits until its day is over, saying so each time.
TEST_F(SyncEndToEnd, AClosingRequestForADayNotOverYetWaits) {
    const common::Date today = common::SystemClock().now().date;
    const std::string yesterday = common::short_date(today.add_days(-1));
    write_settings({{"DataUltFecha", yesterday}});
    for (int back = 0; back <= 1; ++back) {
        auto sold = testing_support::receipt_row(10 + back, 1, today.add_days(back));
        sold.sinc_quilmora = 2;
        insert_receipt(db, sold);
    }
    const auto iso = [](const common::Date& d) { return common::Formata_Data({d, {}}, "AAAA-MM-DD"); };
    service.set_resend_requests(ResendList::Closings, {{iso(today), "1"}, {iso(today.add_days(1)), ""}});

    for (int run_number = 1; run_number <= 2; ++run_number) {
        SCOPED_TRACE(run_number);
        const auto run = run_sync(folder.path());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_THAT(entries(run), testing::IsSupersetOf({
                                      "Fechamento adiado: " + common::short_date(today) +
                                          " / Cx: 1\to dia ainda não terminou neste computador; é fechado depois que "
                                          "terminar",
                                      "Fechamento adiado: " + common::short_date(today.add_days(1)) +
                                          "\to dia ainda não terminou neste computador; é fechado depois que terminar",
                                  }));
    }
    EXPECT_TRUE(testing_support::closings_in(service.journal()).empty());
    EXPECT_THAT(testing_support::read_file(folder.path() / "configAPI.ini"),
                testing::HasSubstr("DataUltFecha=" + yesterday + "\r\n"));
}

}  // namespace
}  // namespace quilmora
