// The writers' renames: a new name never replaces what is there, two names
// trade places in one step, and a name is checked to still lead to the file
// held open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/flush.h"
#include "platform/sys/renames.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Renames : ::testing::Test {
    testsupport::TempFolder work;
    sys::FileDescriptor dir{::open(work.path().c_str(), O_PATH | O_DIRECTORY)};
};

TEST_F(Renames, ANewNameNeverReplaces) {
    work.write("a", "a");
    work.write("b", "b");
    EXPECT_EQ(sys::renameNoReplace(dir.get(), "a", dir.get(), "b"), EEXIST);
    EXPECT_EQ(work.read("b"), "b");
    EXPECT_EQ(sys::renameNoReplace(dir.get(), "a", dir.get(), "c"), 0);
    EXPECT_EQ(work.read("c"), "a");
}

TEST_F(Renames, TwoFoldersTradePlacesWithWhatTheyHold) {
    fs::create_directory(work.file("old"));
    fs::create_directory(work.file("new"));
    work.write("old/site.tvf", "old");
    work.write("new/site.tvf", "new");
    const int code = sys::exchangeNames(dir.get(), "old", dir.get(), "new");
    if (sys::exchangeUnsupported(code)) GTEST_SKIP() << "this file system cannot exchange names";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(work.read("old/site.tvf"), "new");
    EXPECT_EQ(work.read("new/site.tvf"), "old");
    EXPECT_EQ(sys::exchangeNames(dir.get(), "old", dir.get(), "missing"), ENOENT);
    EXPECT_EQ(work.read("old/site.tvf"), "new");
    EXPECT_EQ(sys::flushFolder(dir.get()), 0);
}

TEST_F(Renames, ANameLeadsToTheOpenFileOnlyUntilAnotherTakesIt) {
    work.write("a", "a");
    const sys::FileDescriptor a(::openat(dir.get(), "a", O_RDONLY));
    EXPECT_TRUE(sys::nameLeadsTo(dir.get(), "a", a.get()));
    work.write("b", "b");
    ASSERT_EQ(::renameat(dir.get(), "b", dir.get(), "a"), 0);
    EXPECT_FALSE(sys::nameLeadsTo(dir.get(), "a", a.get()));
    fs::create_symlink("b", work.file("c"));
    EXPECT_FALSE(sys::nameLeadsTo(dir.get(), "c", a.get()));
}

}  // namespace
