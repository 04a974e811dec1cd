// The passwords' protection on Linux: a random key in a file only its owner
// may read, made at the first seal; passwords of the older form, sealed under
// a key every local user could derive from /etc/machine-id, still opened and
// sealed anew; the forms of other computers told from plain passwords.

#include "synchronizer/settings/protected_text.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/base64.h"
#include "synchronizer/settings/settings.h"
#include "tests/support/temp_folder.h"

namespace quilmora::settings {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempFolder;

// A password as the versions before the key file sealed it: AES-256-GCM
// under SHA-256 of a fixed label and the machine's identity.
std::string sealed_in_the_older_form(const std::string& plain) {
    std::string id = read_file("/etc/machine-id");
    id = id.substr(0, id.find('\n'));
    const std::string material = "QuilmoraAPI configAPI.ini password key\n" + id;
    unsigned char key[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), key);
    unsigned char nonce[12];
    RAND_bytes(nonce, sizeof nonce);
    std::string sealed(plain.size() + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    int len = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce);
    EVP_EncryptUpdate(ctx, out, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    int final_len = 0;
    EVP_EncryptFinal_ex(ctx, out + len, &final_len);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out + len + final_len);
    EVP_CIPHER_CTX_free(ctx);
    return std::string(kMachineKeyForm) +
           common::base64_encode(std::string(reinterpret_cast<const char*>(nonce), sizeof nonce) + sealed);
}

TEST(ProtectedText, TheKeyIsRandomKeptInAFileOnlyItsOwnerReadsAndMadeAtTheFirstSeal) {
    const TempFolder here;
    const fs::path key_file = here.path() / kPasswordKeyFile;
    EXPECT_EQ(unprotect_text("segredo", here.with_separator()).state, SealState::Plain);
    EXPECT_FALSE(fs::exists(key_file)) << "reading made a key";

    const std::string sealed = protect_text("segredo", here.with_separator());
    EXPECT_EQ(sealed.rfind(kKeyFileForm, 0), 0u) << sealed;
    ASSERT_TRUE(fs::exists(key_file));
    EXPECT_EQ(fs::file_size(key_file), 32u);
    EXPECT_EQ(fs::status(key_file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const OpenedText opened = unprotect_text(sealed, here.with_separator());
    EXPECT_EQ(opened.state, SealState::Sealed);
    EXPECT_EQ(opened.plain, "segredo");
    // The key made once serves every later seal.
    const std::string key = read_file(key_file);
    EXPECT_EQ(unprotect_text(protect_text("outra", here.with_separator()), here.with_separator()).plain, "outra");
    EXPECT_EQ(read_file(key_file), key);

    // Another folder, another computer: another key, which opens nothing of here.
    const TempFolder elsewhere;
    EXPECT_EQ(unprotect_text(sealed, elsewhere.with_separator()).state, SealState::SealedElsewhere);
    protect_text("x", elsewhere.with_separator());
    EXPECT_NE(read_file(elsewhere.path() / kPasswordKeyFile), key);
    EXPECT_EQ(unprotect_text(sealed, elsewhere.with_separator()).state, SealState::SealedElsewhere);
}

// Sealed by root for the service's folder (the package's post-install run by
// hand with sudo), the key must still be the service's to read.
TEST(ProtectedText, AKeyMadeByRootBelongsToTheSettingsFilesOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away takes root";
    const TempFolder folder;
    const fs::path settings = folder.path() / kSettingsFileName;
    testing_support::write_settings(folder.path(), {});
    ASSERT_EQ(chown(settings.c_str(), 65534, 65534), 0);
    protect_text("segredo", folder.with_separator());
    struct stat key {};
    ASSERT_EQ(stat((folder.path() / kPasswordKeyFile).c_str(), &key), 0);
    EXPECT_EQ(key.st_uid, 65534u);
    EXPECT_EQ(key.st_gid, 65534u);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
}

TEST(ProtectedText, TheOlderFormIsStillOpenedAndSealedAnewWithTheKeyFile) {
    const TempFolder folder;
    const std::string older = sealed_in_the_older_form("segredo antigo");
    const OpenedText opened = unprotect_text(older, folder.with_separator());
    EXPECT_EQ(opened.state, SealState::SealedOldForm);
    EXPECT_EQ(opened.plain, "segredo antigo");

    // The next save of the settings, and the protection in place, seal it anew.
    testing_support::write_settings(folder.path(), {{"SENHA", older}, {"SENHABD", older}});
    SettingsStore store(folder.with_separator());
    store.LoadConfig();
    EXPECT_EQ(store.controls().senha, "segredo antigo");
    store.btnSalvarClick();
    std::string saved = read_file(folder.path() / kSettingsFileName);
    EXPECT_EQ(saved.find(older), std::string::npos) << saved;
    EXPECT_NE(saved.find(std::string("\r\nSENHA=") + kKeyFileForm), std::string::npos) << saved;

    testing_support::write_settings(folder.path(), {{"SENHA", older}});
    EXPECT_EQ(store.protege_senhas(), std::vector<std::string>{"SENHA"});
    saved = read_file(folder.path() / kSettingsFileName);
    EXPECT_EQ(saved.rfind(std::string("[CONF]\r\nSENHA=") + kKeyFileForm, 0), 0u) << saved;
    store.LoadConfig();
    EXPECT_EQ(store.controls().senha, "segredo antigo");
}

// Whoever can write the program folder could put a key of their own (or a
// link to one) in the key's place and learn every password sealed after. A
// key file that is not a private regular file of the key's size, owned by
// the settings file's owner, opens nothing and seals nothing, and says why.
TEST(ProtectedText, AKeyFileIsTakenOnlyAsASecret) {
    const TempFolder folder;
    const TempFolder elsewhere;
    const fs::path key_file = folder.path() / kPasswordKeyFile;
    const std::string sealed = protect_text("segredo", folder.with_separator());
    const std::string key = read_file(key_file);
    const fs::path other_key = elsewhere.path() / "chave";
    testing_support::write_file(other_key, key);
    fs::permissions(other_key, fs::perms::owner_read | fs::perms::owner_write);

    struct Case {
        const char* name;
        std::function<void()> put;  // what stands where the key was
        std::string problem;
    };
    std::vector<Case> cases = {
        {"empty", [&] { testing_support::write_file(key_file, ""); }, "configAPI.key está vazia"},
        {"damaged", [&] { testing_support::write_file(key_file, key.substr(1)); },
         "configAPI.key danificada: 31 bytes em vez de 32"},
        {"link to a key", [&] { fs::create_symlink(other_key, key_file); },
         "configAPI.key é um link simbólico e não é seguido"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", key_file); },
         "configAPI.key é um link simbólico e não é seguido"},
        {"folder", [&] { fs::create_directory(key_file); }, "configAPI.key não é um arquivo comum"},
        {"pipe", [&] { ASSERT_EQ(mkfifo(key_file.c_str(), 0600), 0); }, "configAPI.key não é um arquivo comum"},
        {"readable by others",
         [&] {
             testing_support::write_file(key_file, key);
             fs::permissions(key_file, fs::perms::others_read, fs::perm_options::add);
         },
         "configAPI.key pode ser lida por outros usuários"},
    };
    if (geteuid() == 0) {  // giving a file away takes root
        cases.push_back({"another user's",
                         [&] {
                             testing_support::write_file(key_file, key);
                             ASSERT_EQ(chown(key_file.c_str(), 65534, 65534), 0);
                         },
                         "configAPI.key é de outro usuário (uid 65534)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(key_file);
        c.put();
        const OpenedText opened = unprotect_text(sealed, folder.with_separator());
        EXPECT_EQ(opened.state, SealState::KeyUnusable);
        EXPECT_EQ(opened.plain, "");
        EXPECT_EQ(opened.key_problem, c.problem);
        try {
            protect_text("outra", folder.with_separator());
            ADD_FAILURE() << "sealed under a key file found wanting";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.problem);
        }
    }
    // Without a key file at all the folder came from another computer.
    fs::remove_all(key_file);
    EXPECT_EQ(unprotect_text(sealed, folder.with_separator()).state, SealState::SealedElsewhere);
}

// A key others may read is made private again, and that is said; a link is
// not followed to change what it points to.
TEST(ProtectedText, AKeyFileOthersMayReadIsMadePrivateAgainAndSaysSo) {
    const TempFolder folder;
    const fs::path key_file = folder.path() / kPasswordKeyFile;
    const std::string sealed = protect_text("segredo", folder.with_separator());
    fs::permissions(key_file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);

    EXPECT_EQ(make_key_private(folder.with_separator()),
              "configAPI.key podia ser lida por outros usuários e foi tornada privada de novo");
    EXPECT_EQ(fs::status(key_file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(make_key_private(folder.with_separator()), "");
    EXPECT_EQ(unprotect_text(sealed, folder.with_separator()).plain, "segredo");

    const TempFolder elsewhere;
    const fs::path target = elsewhere.path() / "chave";
    fs::rename(key_file, target);
    fs::permissions(target, fs::perms::others_read, fs::perm_options::add);
    fs::create_symlink(target, key_file);
    EXPECT_EQ(make_key_private(folder.with_separator()), "");
    EXPECT_NE(fs::status(target).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST(ProtectedText, FormsOfOtherComputersAreToldFromPlainPasswords) {
    const TempFolder folder;
    const struct {
        std::string stored;
        SealState state;
    } cases[] = {
        {"", SealState::Plain},
        {"segredo", SealState::Plain},
        {"dpapi1:minúsculas", SealState::Plain},
        {"DPAPI1:AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAA", SealState::SealedElsewhere},
        {std::string(kMachineKeyForm) + common::base64_encode(std::string(40, '\x07')), SealState::SealedElsewhere},
        {std::string(kMachineKeyForm) + "não é base64", SealState::SealedElsewhere},
        {std::string(kKeyFileForm) + common::base64_encode(std::string(40, '\x07')), SealState::SealedElsewhere},
    };
    for (const auto& c : cases) {
        const OpenedText opened = unprotect_text(c.stored, folder.with_separator());
        EXPECT_EQ(opened.state, c.state) << c.stored;
        EXPECT_EQ(opened.plain, c.state == SealState::Plain ? c.stored : "") << c.stored;
    }
    EXPECT_FALSE(fs::exists(folder.path() / kPasswordKeyFile));
}

}  // namespace
}  // namespace quilmora::settings
