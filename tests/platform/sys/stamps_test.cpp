// Stamps: a file counts as the editor's own only by a stamp in the user's
// own folder naming its folder, name and identity; a look-alike (planted by
// another user, unpacked, or the same file renamed) has none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sys/stamps.h"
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

}  // namespace
