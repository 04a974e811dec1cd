// A service (or a proxy in front of it) that answers without end or with far
// more than any real answer: every request reads its answer up to a limit. A
// post is judged by its status all the same, once; a list, used whole, fails
// as a transport failure that says so. Log files and the ping answer keep the
// beginning of an answer only.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/encoding.h"
#include "common/ping_files.h"
#include "synchronizer/activity/activity_list.h"
#include "synchronizer/app/synchronizer_app.h"
#include "synchronizer/cli/console_runner.h"
#include "synchronizer/cli/console_timers.h"
#include "synchronizer/service/answer_limits.h"
#include "tests/faults/fault_suite.h"
#include "tests/support/erp_rows.h"
#include "tests/support/manual_clock.h"
#include "tests/support/sync_process.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;
using fault_suite::backlog_sql;
using fault_suite::FaultSuite;
using testing::Contains;
using testing::HasSubstr;
using testing_support::AnswerRule;
using testing_support::FirebirdTestDb;

const std::string kBeyondOneMegabyte = "A resposta do serviço passa do limite de 1 MB e não foi lida além dele";
const std::string kBeyond64Megabytes = "A resposta do serviço passa do limite de 64 MB e não foi lida além dele";
// Far beyond what the log files and the ping answer keep, within what a post may be answered with.
constexpr std::size_t kLongAnswer = 300 * 1024;
// What a log file or the ping answer may hold besides the kept part of an answer: status, status line, the
// note of the cut and the posted document.
constexpr std::uintmax_t kAroundTheExcerpt = 4096;

AnswerRule answer_to_receipt(const std::string& numero, int status, bool endless = false) {
    AnswerRule rule = testing_support::movement_answer(numero, status);
    rule.body = std::string(endless ? 1000 : kLongAnswer, 'r');
    rule.endless = endless;
    return rule;
}

TEST_F(FaultSuite, PostsAnsweredWithoutEndOrAtLengthLoseNothingAndKeepTheirFilesSmall) {
    FirebirdTestDb db;
    // Receipts 1 to 6 over the four registers; the cycle posts register 1
    // (receipt 4) first, then register 2 (receipts 1 and 5), register 3
    // (receipts 2 and 6) and register 4 (receipt 3) last. Receipt 4 is
    // answered 201 at length (not taken: the row stays, a log file is
    // written with the answer), receipt 1 is taken with a long answer;
    // receipt 5's answer, a 400, and receipt 3's, a 200, have no end.
    db.execute(backlog_sql(1, 6, 0));
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    service.set_rules({answer_to_receipt("4", 201), answer_to_receipt("1", 200), answer_to_receipt("5", 400, true),
                       answer_to_receipt("3", 200, true)});

    testing_support::ManualClock clock{common::SystemClock().now()};
    cli::ConsoleTimers timers;
    app::SynchronizerApp app(folder.with_separator(), clock, timers, nullptr);
    std::vector<std::string> entries;
    app.activity().set_listener(
        [&](const activity::ActivityEntry& e) { entries.push_back(e.Operacao + " | " + e.Mensagem); });
    app.core().start("SERVIDOR");
    cli::ConsoleRunner runner(app);
    app.core().make_every_job_due();

    // The endless answers are judged by their status, and the cycle goes on.
    EXPECT_TRUE(runner.tick());
    EXPECT_THAT(entries, testing::Not(Contains(testing::StartsWith("Erro na operação"))));
    EXPECT_EQ(testing_support::receipt_state(db, 4, 1), 1);
    EXPECT_EQ(testing_support::receipt_state(db, 1, 2), 2);
    EXPECT_EQ(testing_support::receipt_state(db, 5, 2), 3) << "a 400 refuses whatever its length";
    EXPECT_EQ(testing_support::receipt_state(db, 3, 4), 2) << "a 200 accepts whatever its length";
    EXPECT_TRUE(audit_of(db).sound()) << audit_of(db);

    // The log file of receipt 4 and the ping answer (receipt 3's answer, the
    // cycle's last) hold the beginning of their answers only.
    const fs::path log_file = fs::u8path(app.log_folder().patLogErro() + "Vda4_1.txt");
    ASSERT_TRUE(fs::exists(log_file));
    EXPECT_LT(fs::file_size(log_file), service::kAnswerExcerptLimit + kAroundTheExcerpt);
    EXPECT_THAT(testing_support::read_file(log_file),
                HasSubstr("201\r\nHTTP/1.1 201 Created\r\nrrrr"));
    EXPECT_THAT(testing_support::read_file(log_file),
                HasSubstr("rrrr\r\n[resposta cortada: os primeiros 64 KB de 307200 bytes]"));
    testing_support::write_file(folder.path() / common::kPingRequestFile, "teste de sincronizador... \r\n");
    ASSERT_TRUE(app.core().timerPingTimer());
    const fs::path ping_answer = folder.path() / common::kPingAnswerFile;
    EXPECT_LT(fs::file_size(ping_answer), service::kAnswerExcerptLimit + kAroundTheExcerpt);
    EXPECT_THAT(testing_support::read_file(ping_answer), HasSubstr("200\r\nHTTP/1.1 200 OK\r\nrrrr"));
    EXPECT_THAT(common::cp1252_to_utf8(testing_support::read_file(ping_answer)),
                HasSubstr("rrrr\r\n[resposta cortada: os primeiros 64 KB de 1048576 bytes lidos. " +
                          kBeyondOneMegabyte + "]"));

    // Once the service answers as it should, the rest goes.
    service.set_rules({});
    app.core().make_every_job_due();
    EXPECT_TRUE(runner.tick());
    const auto drained = audit_of(db);
    report("posts_answered_without_end", drained,
           "log_file_bytes=" + std::to_string(fs::file_size(log_file)) +
               " ping_answer_bytes=" + std::to_string(fs::file_size(ping_answer)));
    EXPECT_TRUE(drained.sound()) << drained;
    EXPECT_EQ(drained.unfinished, 0) << drained;
    EXPECT_EQ(drained.documents_posted_again, 1) << "receipt 4, not taken the first time";
}

// Whether `run` printed an entry ending in `operation_and_message`.
bool printed(const testing_support::SyncRun& run, const std::string& operation_and_message) {
    return std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& line) {
        return line.size() >= operation_and_message.size() &&
               line.compare(line.size() - operation_and_message.size(), std::string::npos, operation_and_message) ==
                   0;
    });
}

TEST_F(FaultSuite, PromotionsAndResendListsAnsweredWithoutEndFailAtTheirLimits) {
    FirebirdTestDb db;
    AnswerRule promotions;
    promotions.path = "*/promocionesConLimitePorTicket";
    promotions.body = R"({"cantidad":1,"promociones":[)";
    promotions.endless = true;
    AnswerRule sales_list;
    sales_list.path = "*/solicitudes/movimientos";
    sales_list.body = R"({[{"fecha":"2020-11-03","codigoCaja":"1"},)";
    sales_list.endless = true;
    service.set_rules({promotions, sales_list});

    // The promotion download records its failure, and the last promotion
    // answer file holds the failure, not the answer.
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password(), {{"chkGetPromo", "SIM"}});
    const testing_support::SyncRun with_promotions = testing_support::run_sync(folder.path());
    EXPECT_TRUE(printed(with_promotions, "\tErro na operação\t" + kBeyond64Megabytes));
    std::string promotion_file;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (entry.path().filename() == "ult_get_promo.txt") promotion_file = testing_support::read_file(entry.path());
    }
    EXPECT_EQ(promotion_file, kBeyond64Megabytes + "\r\n");

    // The sales poll records its failure; the closing poll still runs.
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    const testing_support::SyncRun resend = testing_support::run_sync(folder.path());
    EXPECT_EQ(resend.exit_status, 0) << "the poll records its own failure";
    EXPECT_TRUE(printed(resend, "\tErro na operação\t" + kBeyondOneMegabyte));
    EXPECT_TRUE(printed(resend, "\tLeitura de reenvio-fecha\tOk"));
    EXPECT_TRUE(testing_support::movements_in(service.journal()).empty());
    report("lists_answered_without_end", audit_of(db), "requests=" + std::to_string(service.journal().size()));
}

}  // namespace
}  // namespace quilmora
