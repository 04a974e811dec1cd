// quilmora-sync run as a process against the Firebird test server and the test
// service, its passwords sealed under a key file that someone has changed:
// made readable by others, emptied, replaced by a link or given to another
// user.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/sync_e2e_fixture.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;
using testing_support::SyncRun;

const fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
const std::string kMadePrivate =
    "configAPI.key podia ser lida por outros usuários e foi tornada privada de novo";

class PasswordKeyEndToEnd : public SyncEndToEnd {
protected:
    // The passwords of the settings sealed in place, as the package's
    // post-install leaves them.
    PasswordKeyEndToEnd() {
        const SyncRun protect = run_sync(folder.path(), {"--protect-passwords"});
        EXPECT_EQ(protect.exit_status, 0) << testing::PrintToString(protect.errors);
        key = testing_support::read_file(key_file);
    }
    void put_key_back() {
        fs::remove_all(key_file);
        testing_support::write_file(key_file, key);
        fs::permissions(key_file, kPrivate);
    }

    const fs::path key_file = folder.path() / "configAPI.key";
    std::string key;
};

// Nothing is sent or connected with a password the key file cannot open; the
// jobs say what is wrong with the key, and the program never reads a link.
TEST_F(PasswordKeyEndToEnd, AKeyFileThatIsNoPrivateKeyOpensNoPasswordAndSaysWhy) {
    receipt(1);
    struct Case {
        const char* name;
        std::function<void()> put;  // what stands where the key was
        std::string problem;
    };
    std::vector<Case> cases = {
        {"empty", [&] { testing_support::write_file(key_file, ""); }, "configAPI.key está vazia"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", key_file); },
         "configAPI.key é um link simbólico e não é seguido"},
    };
    if (geteuid() == 0) {  // giving a file away takes root
        cases.push_back({"another user's",
                         [&] {
                             put_key_back();
                             ASSERT_EQ(chown(key_file.c_str(), 65534, 65534), 0);
                             fs::permissions(key_file, fs::perms::others_read, fs::perm_options::add);
                         },
                         "configAPI.key é de outro usuário (uid 65534)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(key_file);
        c.put();
        const SyncRun run = run_sync(folder.path());
        EXPECT_EQ(run.exit_status, 1);
        for (const char* senha : {"do banco (SENHABD)", "do serviço (SENHA)"}) {
            EXPECT_THAT(entries(run),
                        Contains("Erro na operação\tA senha " + std::string(senha) + " não pode ser aberta: " + c.problem));
        }
        EXPECT_TRUE(service.journal().empty()) << "a request went out";
    }
    EXPECT_EQ(testing_support::receipt_state(db, 1), 1);
}

// A key readable by others, but otherwise the key, is made private again
// before it opens anything, by the synchronizer and by --protect-passwords,
// and each says so where it reports.
TEST_F(PasswordKeyEndToEnd, AKeyReadableByOthersIsMadePrivateAgainAndThatIsRecorded) {
    receipt(1);
    fs::permissions(key_file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    const SyncRun run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(entries(run), Contains("Chave das senhas\t" + kMadePrivate));
    EXPECT_EQ(fs::status(key_file).permissions(), kPrivate);
    EXPECT_EQ(testing_support::receipt_state(db, 1), 2);

    fs::permissions(key_file, fs::perms::others_read, fs::perm_options::add);
    const SyncRun protect = run_sync(folder.path(), {"--protect-passwords"});
    EXPECT_EQ(protect.exit_status, 0);
    EXPECT_THAT(protect.errors, Contains("quilmora-sync: " + kMadePrivate));
    EXPECT_EQ(fs::status(key_file).permissions(), kPrivate);
}

}  // namespace
}  // namespace quilmora
