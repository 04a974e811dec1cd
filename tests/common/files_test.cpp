// A file replaced through a temporary file and a rename (the settings file
// at every save) keeps the permissions and the owner it had: the rename used
// to leave a 0600 file readable by everyone (0644) and hand it to the user
// that happened to write it.

#include "common/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace quilmora::common {
namespace {

namespace fs = std::filesystem;

struct stat status_of(const fs::path& path) {
    struct stat s {};
    EXPECT_EQ(stat(path.c_str(), &s), 0) << path;
    return s;
}

TEST(ReplaceFile, KeepsTheFilesPermissionsAndWritesTheNewContent) {
    const testing_support::TempFolder folder;
    const fs::path file = folder.path() / "configAPI.ini";
    for (const mode_t mode : {0600, 0640, 0644, 0660, 0400}) {
        SCOPED_TRACE(mode);
        testing_support::write_file(file, "antes");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(replace_file(file.string(), "depois"));
        EXPECT_EQ(testing_support::read_file(file), "depois");
        EXPECT_EQ(status_of(file).st_mode & 0777, mode);
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    }
    // A temporary file left by a write cut short, readable by everyone, is
    // not the one that takes the content.
    testing_support::write_file(file, "antes");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    testing_support::write_file(file.string() + ".tmp", "resto");
    ASSERT_EQ(chmod((file.string() + ".tmp").c_str(), 0666), 0);
    ASSERT_TRUE(replace_file(file.string(), "depois"));
    EXPECT_EQ(status_of(file).st_mode & 0777, 0600u);
    // Nor is a link left in its place written through.
    const fs::path elsewhere = folder.path() / "outro.txt";
    testing_support::write_file(elsewhere, "intacto");
    fs::create_symlink(elsewhere, file.string() + ".tmp");
    ASSERT_TRUE(replace_file(file.string(), "de novo"));
    EXPECT_EQ(testing_support::read_file(elsewhere), "intacto");
    EXPECT_EQ(testing_support::read_file(file), "de novo");
    // A new file gets the default permissions.
    const fs::path fresh = folder.path() / "novo.ini";
    ASSERT_TRUE(replace_file(fresh.string(), "novo"));
    EXPECT_EQ(testing_support::read_file(fresh), "novo");
}

TEST(ReplaceFile, KeepsTheFilesOwnerWhenRunAsRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away takes root";
    const testing_support::TempFolder folder;
    const fs::path file = folder.path() / "configAPI.ini";
    testing_support::write_file(file, "antes");
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(replace_file(file.string(), "depois"));
    const struct stat s = status_of(file);
    EXPECT_EQ(s.st_uid, 65534u);
    EXPECT_EQ(s.st_gid, 65534u);
    EXPECT_EQ(s.st_mode & 0777, 0640u);
}

// What may_replace_file says, and what replace_file does, as the user `uid`
// (this program's own when it is this one's; another's in a child process,
// which takes root).
struct Replacement {
    bool said_possible;
    bool replaced;
};
Replacement replacing_as(uid_t uid, const fs::path& file) {
    if (uid == geteuid()) return {may_replace_file(file.string()), replace_file(file.string(), "depois")};
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(uid) != 0 || setuid(uid) != 0) _exit(100);
        _exit((may_replace_file(file.string()) ? 1 : 0) + (replace_file(file.string(), "depois") ? 2 : 0));
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 100) << status;
    return {(WEXITSTATUS(status) & 1) != 0, (WEXITSTATUS(status) & 2) != 0};
}

// Asked before a replacement, may_replace_file foretells it, and asking makes
// nothing.
TEST(MayReplaceFile, ForetellsWhetherTheFileCanBeReplaced) {
    const uid_t nobody = 65534;
    struct Case {
        const char* name;
        mode_t folder_mode;
        bool folder_in_the_way;  // a folder (not empty) where the temporary file goes
        uid_t as;
        bool possible;
    };
    std::vector<Case> cases = {
        {"own folder", 0700, false, geteuid(), true},
        {"a folder in the temporary file's place", 0700, true, geteuid(), false},
    };
    if (geteuid() == 0) {  // another user's rights take root to assume
        cases.push_back({"a folder others may not write", 0755, false, nobody, false});
        cases.push_back({"a folder everyone may write", 0777, false, nobody, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::TempFolder folder;
        ASSERT_EQ(chmod(folder.path().c_str(), c.folder_mode), 0);
        const fs::path file = folder.path() / "configAPI.ini";
        testing_support::write_file(file, "antes");
        ASSERT_EQ(chmod(file.c_str(), 0666), 0);
        if (c.folder_in_the_way) {
            fs::create_directory(file.string() + ".tmp");
            testing_support::write_file(file.string() + ".tmp/ocupado", "");  // not empty, so it stays
        }
        const auto entries_before = std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());

        const Replacement replacement = replacing_as(c.as, file);
        EXPECT_EQ(replacement.said_possible, c.possible);
        EXPECT_EQ(replacement.replaced, c.possible);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), entries_before);
    }
}

}  // namespace
}  // namespace quilmora::common
