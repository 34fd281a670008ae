// Placeholders: the empty folder a folder's move makes at its new name where
// the kernel takes no rename flags is stamped before it is made and
// forgotten once the move is over; after a kill, only the folder its stamp
// proves goes, and every other empty folder at that name stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/placeholders.h"
#include "platform/sys/renames.h"
#include "platform/sys/stamps.h"
#include "tests/support/killedRename.h"
#include "tests/support/refusedRenameFlags.h"
#include "tests/support/stampBookTest.h"

namespace {

namespace fs = std::filesystem;

struct Placeholders : testsupport::StampBookTest {
    Placeholders() { fs::create_directory(work.file("folder")); }

    // Whether a move of "folder" to "moved" without rename flags, made in a
    // child, was killed just before its rename onto the placeholder.
    bool killedInsideTheMove() {
        const pid_t child = ::fork();
        if (child == 0) {
            const testsupport::RefusedRenameFlags refused;
            testsupport::killBeforeRenameOnto("moved");
            ::_exit(sys::renameNoReplace(dir.get(), "folder", dir.get(), "moved", &book));
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL;
    }

    size_t placeholderStamps() const { return book.all(sys::kPlaceholderStamp).size(); }
};

TEST_F(Placeholders, AMoveStampsItsPlaceholderFirstAndForgetsItOnceOver) {
    ASSERT_TRUE(killedInsideTheMove());
    ASSERT_TRUE(fs::is_directory(work.file("moved")));
    struct stat made {};
    ASSERT_EQ(::lstat(work.file("moved").c_str(), &made), 0);
    const std::vector<sys::Stamp> left = book.all(sys::kPlaceholderStamp);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "moved");
    EXPECT_EQ(left[0].inode, made.st_ino);

    const testsupport::RefusedRenameFlags refused;
    EXPECT_TRUE(sys::removePlaceholder(book, dir.get(), "moved"));
    EXPECT_EQ(placeholderStamps(), 0u);
    EXPECT_EQ(sys::renameNoReplace(dir.get(), "folder", dir.get(), "moved", &book), 0);
    EXPECT_GT(refused.refused(), 0);
    EXPECT_EQ(placeholderStamps(), 0u) << "a whole move left its stamp";
    // A move whose rename fails (a folder into itself) takes its
    // placeholder away again, and its stamp with it.
    const sys::FileDescriptor moved(::openat(dir.get(), "moved", O_PATH | O_DIRECTORY));
    EXPECT_EQ(sys::renameNoReplace(dir.get(), "moved", moved.get(), "inside", &book), EINVAL);
    EXPECT_TRUE(fs::is_empty(work.file("moved")));
    EXPECT_EQ(placeholderStamps(), 0u) << "a failed move left its stamp";
}

// After a kill, what stands at the placeholder's name goes only where its
// stamp proves it the placeholder; every look settles the stamps of the
// name.
TEST_F(Placeholders, OnlyTheFolderTheStampProvesGoes) {
    const struct {
        const char* what;
        bool stamped;
        bool identityNoted;  // the kill came after the placeholder's identity was noted
        bool madeAnew;       // the placeholder removed and another empty folder made there since
        bool filled;         // something put in the placeholder since
        bool removed;
    } cases[] = {
        {"the stamped placeholder", true, true, false, false, true},
        {"killed before its identity was noted", true, false, false, false, true},
        {"another empty folder made there since", true, true, true, false, false},
        {"filled since", true, true, false, true, false},
        {"an empty folder no stamp names", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work.file("moved"));
        if (c.madeAnew) fs::create_directory(work.file("made before"));
        fs::create_directory(work.file("moved"));
        struct stat placeholder {};
        ASSERT_EQ(::lstat(work.file(c.madeAnew ? "made before" : "moved").c_str(), &placeholder), 0);
        if (c.madeAnew) fs::remove(work.file("made before"));
        if (c.filled) work.write("moved/photo.jpg", "a photo");
        std::optional<sys::Stamp> stamp =
            sys::stampOf(sys::kPlaceholderStamp, sys::newStampId(), dir.get(), "moved", dir.get(), nullptr, "");
        ASSERT_TRUE(stamp.has_value());
        stamp->device = c.identityNoted ? placeholder.st_dev : 0;
        stamp->inode = c.identityNoted ? placeholder.st_ino : 0;
        if (c.stamped) {
            ASSERT_EQ(book.record(*stamp, true), 0);
        }

        EXPECT_EQ(sys::removePlaceholder(book, dir.get(), "moved"), c.removed);
        EXPECT_EQ(fs::exists(work.file("moved")), !c.removed);
        EXPECT_EQ(placeholderStamps(), 0u);
    }
}

}  // namespace
