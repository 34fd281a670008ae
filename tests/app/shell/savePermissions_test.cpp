// Whether a file may be written is the kernel's to say: as an ordinary user
// (nobody, in a child), a file the user may not open for writing is refused
// and stays as it was; a file the user may write but whose owner or folder
// rules out a new file beside it is rewritten in place, its owner kept. No
// file ever changes owner or group by a save. What is no file (a pipe, a
// device) is refused without being opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell/tbAtomicSave.h"
#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kNobody;
using testsupport::kNoGroup;

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Before the mend the first three were replaced (the first given to the
// saver), the group-writable one changed owner, and the last two, which the
// user may write, were refused.
TEST(SavePermissions, AsAnOrdinaryUserTheKernelDecidesWhatMayBeWritten) {
    struct Case {
        const char* name;  // in "open" (a folder nobody may write) unless given
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool written;
        bool inPlace;  // the same file, now with the new bytes
    };
    const Case cases[] = {
        {"open/roots.tvq", 0, 0, 0644, false, false},
        {"open/own-readonly.tvq", kNobody, kNoGroup, 0444, false, false},
        {"open/link.tvq", kNobody, kNoGroup, 0444, false, false},  // a link to own-readonly.tvq
        {"open/hard.tvq", kNobody, kNoGroup, 0444, false, false},  // with a second name
        {"shared/roots-open.tvq", 0, 0, 0666, true, true},
        {"closed/own.tvq", kNobody, kNoGroup, 0644, true, true},
        {"open/group.tvq", 0, kNoGroup, 0664, true, true},
        {"open/own.tvq", kNobody, kNoGroup, 0640, true, false},
    };
    testsupport::TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    for (const auto& [name, mode] : {std::pair{"open", 0777}, {"shared", 01777}, {"closed", 0755}}) {
        fs::create_directories(folder.file(name));
        ::chmod(folder.file(name).c_str(), mode_t(mode));
    }
    for (const Case& c : cases) {
        if (std::string(c.name) == "open/link.tvq") continue;
        folder.write(c.name, "the old bytes");
        ASSERT_EQ(::chown(folder.file(c.name).c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(folder.file(c.name).c_str(), c.mode), 0);
    }
    ::chown(folder.file("closed").c_str(), 0, 0);
    fs::create_symlink("own-readonly.tvq", folder.file("open/link.tvq"));
    ::lchown(folder.file("open/link.tvq").c_str(), kNobody, kNoGroup);
    fs::create_hard_link(folder.file("open/hard.tvq"), folder.file("open/hard-too.tvq"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        const struct stat before = statOf(path);
        const std::string said = testsupport::asNobody([&] {
            std::string error;
            return tbSaveFileAtomically(path, "the new bytes", &error) ? std::string("saved") : error;
        });
        const struct stat after = statOf(path);
        if (c.written) {
            EXPECT_EQ(said, "saved");
            EXPECT_EQ(folder.read(c.name), "the new bytes");
        } else {
            EXPECT_EQ(said, "it is read-only: Permission denied");
            EXPECT_EQ(folder.read(c.name), "the old bytes");
        }
        if (!c.written || c.inPlace) {
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("closed")), fs::directory_iterator()), 1);
}

// Before the mend a write-only file whose old bytes could not be read (to be
// kept aside while it is rewritten in place) failed at the open step, and
// its box said the file was read-only.
TEST(SavePermissions, AWriteOnlyFileRewrittenInPlaceFailsAtKeepingItsOldBytes) {
    testsupport::TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const std::string path = folder.file("write-only.tvq");
    folder.write("write-only.tvq", "the old bytes");
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    const std::string said = testsupport::asNobody([&] {
        std::string error;
        const tbSaveFailureWatch watch;
        const bool saved = tbSaveFileAtomically(path, "the new bytes", &error);
        const bool atKeep = watch.first() && watch.first()->step == tbSaveStep::keep;
        return saved ? std::string("saved") : (atKeep ? "at keep: " : "elsewhere: ") + error;
    });
    EXPECT_EQ(said, "at keep: its old bytes could not be kept aside: Permission denied");
    EXPECT_EQ(folder.read("write-only.tvq"), "the old bytes");
}

// Before the mend a pipe at the name was renamed over (a device, too) and
// the save hung on nothing, or replaced it with a file.
TEST(SavePermissions, APipeOrADeviceIsRefusedNotOpened) {
    testsupport::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("pipe.tvq").c_str(), 0666), 0);
    ASSERT_EQ(::mknod(folder.file("null.tvq").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_directories(folder.file("folder.tvq"));
    for (const char* name : {"pipe.tvq", "null.tvq", "folder.tvq"}) {
        SCOPED_TRACE(name);
        const struct stat before = statOf(folder.file(name));
        std::string error;
        EXPECT_FALSE(tbSaveFileAtomically(folder.file(name), "bytes", &error));
        EXPECT_EQ(error, "what is there is a folder, a pipe or a device, not a file");
        const struct stat after = statOf(folder.file(name));
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

}  // namespace
