// The writers' renames: a new name never replaces what is there, two names
// trade places in one step, and a name is checked to still lead to the file
// held open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/flush.h"
#include "platform/sys/renames.h"
#include "tests/support/refusedRenameFlags.h"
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

// The same rule where the kernel refuses rename flags (NFS, CIFS): a file
// by a second link, a folder by renaming onto an empty folder made for it.
struct RenameWithoutReplacing : Renames, ::testing::WithParamInterface<bool> {};

TEST_P(RenameWithoutReplacing, NeverReplacesWhatIsThereWithOrWithoutFlags) {
    std::optional<testsupport::RefusedRenameFlags> refused;
    if (GetParam()) refused.emplace();
    work.write("file", "mine");
    fs::create_directory(work.file("folder"));
    work.write("folder/inside", "kept");
    fs::create_symlink("file", work.file("link"));
    work.write("taken", "theirs");
    fs::create_directory(work.file("empty"));
    struct Case {
        const char* from;
        const char* to;
        int code;
    };
    for (const Case& c : {Case{"file", "taken", EEXIST}, Case{"file", "empty", EEXIST},
                          Case{"folder", "taken", EEXIST}, Case{"folder", "empty", EEXIST},
                          Case{"link", "taken", EEXIST}, Case{"missing", "free", ENOENT}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(sys::renameNoReplace(dir.get(), c.from, dir.get(), c.to), c.code);
    }
    EXPECT_EQ(work.read("taken"), "theirs");
    EXPECT_TRUE(fs::is_empty(work.file("empty")));
    EXPECT_EQ(work.read("folder/inside"), "kept");
    EXPECT_EQ(work.read("file"), "mine");

    struct stat before, after;
    ASSERT_EQ(::lstat(work.file("folder").c_str(), &before), 0);
    for (const char* name : {"file", "folder", "link"})
        EXPECT_EQ(sys::renameNoReplace(dir.get(), name, dir.get(), std::string(name) + "2"), 0) << name;
    for (const char* name : {"file", "folder", "link"}) EXPECT_FALSE(fs::exists(fs::symlink_status(work.file(name))));
    EXPECT_EQ(work.read("file2"), "mine");
    ASSERT_EQ(::lstat(work.file("folder2").c_str(), &after), 0);
    EXPECT_TRUE(sys::sameFile(before, after));
    EXPECT_EQ(work.read("folder2/inside"), "kept");
    EXPECT_EQ(fs::read_symlink(work.file("link2")), "file");
    if (refused) {
        EXPECT_GT(refused->refused(), 0) << "no rename flag was refused";
    }
}

INSTANTIATE_TEST_SUITE_P(Kernel, RenameWithoutReplacing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FlagsRefused" : "FlagsTaken"; });

TEST(RenameReason, SaysTheFileSystemIsTheReasonWhereNoWayWorks) {
    EXPECT_NE(sys::renameReason(sys::kNoPlacingRename).find("file system"), std::string::npos);
    EXPECT_EQ(sys::renameReason(EACCES), std::strerror(EACCES));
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
