// A program folder copied to a replacement computer: its passwords were
// protected with the old computer's key and cannot be opened here. They used
// to be sent as they stood, the sealed text in the Authorization header; now
// nothing is sent with them, every job says the password must be typed again,
// and once it is (as an installer writes it, then protected in place) the
// backlog goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "common/base64.h"
#include "synchronizer/settings/protected_text.h"
#include "tests/faults/fault_suite.h"
#include "tests/support/sync_process.h"
#include "tests/support/temp_folder.h"

namespace quilmora {
namespace {

using fault_suite::backlog_sql;
using fault_suite::FaultSuite;
using testing_support::FirebirdTestDb;
using testing_support::ResendList;
using testing_support::run_sync;

const std::string kRetypeService =
    "A senha do serviço (SENHA) foi protegida em outro computador: digite-a de novo nas configurações";
const std::string kRetypeDatabase =
    "A senha do banco (SENHABD) foi protegida em outro computador: digite-a de novo nas configurações";

// The form this computer's passwords are protected in.
#ifdef _WIN32
const char* const kThisComputersForm = settings::kDpapiForm;
#else
const char* const kThisComputersForm = settings::kKeyFileForm;
#endif

bool printed(const testing_support::SyncRun& run, const std::string& text) {
    return std::any_of(run.lines.begin(), run.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST_F(FaultSuite, PasswordsProtectedOnAnotherComputerAreNeverSentAndMustBeTypedAgain) {
    FirebirdTestDb db;
    db.execute(backlog_sql(1, 40, 4));
    service.set_resend_requests(ResendList::Sales, {{fault_suite::kDay, "1"}});
    service.set_resend_requests(ResendList::Closings, {{fault_suite::kDay, "2"}});
    // Protected on "the other computer": the Linux form under another key
    // file, Windows' form of another machine, and the older Linux form
    // under another machine's key.
#ifdef _WIN32
    // Windows keeps no key file: the Linux form as another computer seals it.
    const std::string under_another_key_file =
        std::string(settings::kKeyFileForm) + common::base64_encode(std::string(60, '\x03'));
#else
    const testing_support::TempFolder other_computer;
    const std::string under_another_key_file = settings::protect_text("senha", other_computer.with_separator());
#endif
    const std::string sealed_elsewhere[] = {
        under_another_key_file,
        std::string(settings::kDpapiForm) + common::base64_encode(std::string(200, '\x01')),
        std::string(settings::kMachineKeyForm) + common::base64_encode(std::string(44, '\x02')),
    };
    for (const std::string& sealed : sealed_elsewhere) {
        SCOPED_TRACE(sealed.substr(0, 8));
        write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password(),
                       {{"SENHA", sealed}, {"chkGetPromo", "SIM"}});
        const testing_support::SyncRun run = run_sync(folder.path());
        EXPECT_TRUE(printed(run, kRetypeService));
        EXPECT_TRUE(service.journal().empty()) << "a request went out with a password of another computer";
    }
    // The database's password: the service's requests go, nothing that needs
    // the database does.
    write_settings(db.path(), FirebirdTestDb::user(), sealed_elsewhere[0]);
    const testing_support::SyncRun run = run_sync(folder.path());
    EXPECT_TRUE(printed(run, kRetypeDatabase));
    EXPECT_TRUE(testing_support::movements_in(service.journal()).empty());
    EXPECT_TRUE(testing_support::closings_in(service.journal()).empty());
    const auto untouched = audit_of(db);
    EXPECT_EQ(untouched.accepted + untouched.refused, 0) << untouched;

    // Typed again, as an installer writes it, and protected in place.
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    const testing_support::SyncRun protect = run_sync(folder.path(), {"--protect-passwords"});
    EXPECT_EQ(protect.exit_status, 0);
    const std::string settings = testing_support::read_file(folder.path() / "configAPI.ini");
    EXPECT_NE(settings.find(std::string("\r\nSENHA=") + kThisComputersForm), std::string::npos) << settings;
    EXPECT_NE(settings.find(std::string("\r\nSENHABD=") + kThisComputersForm), std::string::npos) << settings;
    // The runs connect to the test server with the database's password as
    // this computer opens it (on Windows, from DPAPI).
    const int runs = drain(db, 5);
    const auto drained = audit_of(db);
    report("copied_folder", drained,
           "forms_refused=" + std::to_string(std::size(sealed_elsewhere)) + " runs_after_retyping=" +
               std::to_string(runs));
    EXPECT_TRUE(drained.sound()) << drained;
    EXPECT_EQ(drained.unfinished, 0) << drained;
}

}  // namespace
}  // namespace quilmora
