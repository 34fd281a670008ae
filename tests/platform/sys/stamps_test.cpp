// Stamps: a file counts as the editor's own only by a stamp in the user's
// own folder naming its folder, name and identity; a look-alike (planted by
// another user, unpacked, or the same file renamed) has none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/folders.h"
#include "platform/sys/stamps.h"
#include "tests/support/otherUser.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Stamps : ::testing::Test {
    testsupport::TempFolder state, work;
    testsupport::ScopedEnv env{"XDG_STATE_HOME", state.path()};
    sys::StampBook book{"tolvane-test"};
    sys::FileDescriptor dir{::open(work.path().c_str(), O_PATH | O_DIRECTORY)};

    // A file made and stamped as the writer makes one.
    sys::Stamp made(const std::string& name, const struct stat* target) {
        const std::string id = sys::newStampId();
        const sys::FileDescriptor fd(::openat(dir.get(), (name + id).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
        const std::optional<sys::Stamp> stamp = sys::stampOf("old-bytes", id, dir.get(), name + id, fd.get(), target,
                                                             work.file("plane.tvq"));
        EXPECT_TRUE(stamp.has_value());
        EXPECT_EQ(book.record(*stamp, true), 0);
        return *stamp;
    }
};

TEST_F(Stamps, OnlyTheStampedFileCounts) {
    ASSERT_TRUE(book.isOpen());
    struct stat folder {};
    ASSERT_EQ(::stat((state.path() + "/tolvane-test/stamps").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    work.write("plane.tvq", "x");
    struct stat target {};
    ::stat(work.file("plane.tvq").c_str(), &target);
    const sys::Stamp stamp = made(".tolvane-old-", &target);
    const std::optional<sys::Stamp> found = book.find(dir.get(), stamp.name, "old-bytes");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->targetInode, target.st_ino);
    EXPECT_EQ(found->targetPath, work.file("plane.tvq"));
    EXPECT_FALSE(book.find(dir.get(), stamp.name, "temporary").has_value());

    // A look-alike name with no stamp; the stamped file put back by an
    // archive (another inode); the stamp forgotten.
    work.write(".tolvane-old-" + std::string(32, 'a'), "planted");
    EXPECT_FALSE(book.find(dir.get(), ".tolvane-old-" + std::string(32, 'a'), "old-bytes").has_value());
    fs::copy_file(work.file(stamp.name), work.file("copy"));
    fs::rename(work.file("copy"), work.file(stamp.name));
    EXPECT_FALSE(book.find(dir.get(), stamp.name, "old-bytes").has_value());
    const sys::Stamp second = made(".tolvane-old-", &target);
    EXPECT_EQ(book.all("old-bytes").size(), 2u);
    book.forget(second.id);
    EXPECT_FALSE(book.find(dir.get(), second.name, "old-bytes").has_value());
}

TEST_F(Stamps, AStampFolderOthersMayWriteIsNoStampFolder) {
    testsupport::TempFolder other;
    fs::create_directories(other.file("tolvane-test/stamps"));
    ::chmod(other.file("tolvane-test").c_str(), 0777);
    const testsupport::ScopedEnv to("XDG_STATE_HOME", other.path());
    EXPECT_FALSE(sys::StampBook("tolvane-test").isOpen());
}

// Before the mend the book made every missing folder of the state home as
// whoever ran, in any user's home, and told only that a folder "could not
// be made" without saying whose it was or what to do. Then a folder of the
// editor's that root left in the user's own state home stopped every writer
// of the user's, though the user may move it aside.
TEST(StampBook, MakesNoFolderInAnotherUsersFolderAndSaysWhoseItIs) {
    testsupport::TempFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string state = scratch.file("state");
    const testsupport::ScopedEnv to("XDG_STATE_HOME", state + "/deeper");
    // Root's own folder, which the user nobody may not make a folder in.
    ASSERT_EQ(::mkdir(state.c_str(), 0755), 0);
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::setenv("XDG_STATE_HOME", (state + "/deeper").c_str(), 1);
                  const sys::StampBook book("tolvane-test");
                  return book.isOpen() ? "open" : book.whyNotOpen();
              }),
              "The folder " + state + " belongs to root, not to you (nobody): the editor makes no folder of yours in "
              "it. Set HOME to your own home, or XDG_STATE_HOME to a folder of yours.");
    // The editor's own folder left root's in the user's state home.
    ASSERT_EQ(::chown(state.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    ASSERT_EQ(::mkdir((state + "/deeper").c_str(), 0700), 0);
    ASSERT_EQ(::chown((state + "/deeper").c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    ASSERT_EQ(::mkdir((state + "/deeper/tolvane-test").c_str(), 0700), 0);
    // Only looked for, it is told; a writer moves it aside, in the user's
    // own folder, and makes its own.
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::setenv("XDG_STATE_HOME", (state + "/deeper").c_str(), 1);
                  const sys::StampBook book("tolvane-test", sys::StampBookOpening::existing);
                  return book.isOpen() ? "open" : book.whyNotOpen();
              }),
              "The folder " + state + "/deeper/tolvane-test belongs to root, not to you (nobody). Have it given to "
              "you (sudo chown -R nobody " + state + "/deeper/tolvane-test) or removed, or set XDG_STATE_HOME to a "
              "folder of yours.");
    EXPECT_TRUE(fs::is_empty(state + "/deeper/tolvane-test"));
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::setenv("XDG_STATE_HOME", (state + "/deeper").c_str(), 1);
                  const sys::StampBook book("tolvane-test");
                  return book.isOpen() ? book.movedAside().from + " moved to " + book.movedAside().to
                                       : book.whyNotOpen();
              }),
              state + "/deeper/tolvane-test moved to " + state + "/deeper/tolvane-test.root");
    struct stat moved {}, made {};
    ASSERT_EQ(::stat((state + "/deeper/tolvane-test.root").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_uid, 0u);
    ASSERT_EQ(::stat((state + "/deeper/tolvane-test/stamps").c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, testsupport::kNobody);
}

// Root with the user's state home (a start under sudo -E) keeps its stamps
// in its own home; one only looking for stamps makes nothing anywhere.
TEST(StampBook, AnotherUsersStateHomeGivesWayToTheEffectiveUsersOwn) {
    testsupport::TempFolder scratch;
    ASSERT_EQ(::chown(scratch.path().c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const testsupport::ScopedEnv to("XDG_STATE_HOME", scratch.file("state"));
    const sys::StampBook looked("tolvane-test", sys::StampBookOpening::existing);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    const sys::StampBook made("tolvane-test");
    ASSERT_TRUE(made.isOpen()) << made.whyNotOpen();
    EXPECT_EQ(made.programFolderPath(), sys::passwordStateHomeFolder() + "/tolvane-test");
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    EXPECT_TRUE(sys::StampBook("tolvane-test", sys::StampBookOpening::existing).isOpen());
    fs::remove_all(made.programFolderPath());
}

}  // namespace
