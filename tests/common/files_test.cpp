// A file replaced through a temporary file and a rename (the settings file
// at every save) keeps the permissions and the owner it had: the rename used
// to leave a 0600 file readable by everyone (0644) and hand it to the user
// that happened to write it.

#include "common/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace quilmora::common
