// A save leaves nothing behind that no later save knows for its own: a
// temporary has no name until it is whole and stamped, a stamp half written
// by a killed writer is swept, and stamps whose files are gone are pruned.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbKeptBytes.h"
#include "app/shell/tbSaveTemporary.h"
#include "platform/sys/clock.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/folderTree.h"
#include "tests/support/goneFileStamp.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// Kills the process as soon as the file it made exists: between the
// making of a temporary and anything done after.
struct KillAfterCreate : testsupport::CountedSaveCalls {
    KillAfterCreate() : CountedSaveCalls([](int, int) {}) {}
    int create(const std::string& target, int folder, const char* name, int flags, mode_t mode, int* fd) override {
        const int code = previous->create(target, folder, name, flags, mode, fd);
        ::kill(::getpid(), SIGKILL);
        return code;
    }
};

// A file system with no unnamed files: O_TMPFILE is refused as such a
// kernel refuses it, so the writer names its temporaries from the start.
struct NoUnnamedFiles : KillAfterCreate {
    int create(const std::string& target, int folder, const char* name, int flags, mode_t mode, int* fd) override {
        if ((flags & O_TMPFILE) == O_TMPFILE) return EOPNOTSUPP;
        return KillAfterCreate::create(target, folder, name, flags, mode, fd);
    }
};

// Before the mend a kill between a temporary's making and its stamp left a
// hidden file no save would ever sweep: first with unnamed files too, then
// still where the file system has none.
TEST(SaveLitter, AKillRightAfterTheTemporaryIsMadeLeavesNothing) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "no unnamed files");
        testsupport::TempFolder state, folder;
        const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
        folder.write("plane.tvq", "old");
        ASSERT_TRUE(tbSaveFileAtomically(folder.file("plane.tvq"), "saved once"));
        const pid_t child = ::fork();
        if (child == 0) {
            if (unnamed) {
                KillAfterCreate calls;
                ::_exit(tbSaveFileAtomically(folder.file("plane.tvq"), "new") ? 0 : 1);
            }
            NoUnnamedFiles calls;
            ::_exit(tbSaveFileAtomically(folder.file("plane.tvq"), "new") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (!unnamed) {
            ASSERT_EQ(testsupport::folderTree(folder.path()).size(), 2u) << "a named temporary was left";
        }
        ASSERT_TRUE(tbSaveFileAtomically(folder.file("plane.tvq"), "saved again"));
        EXPECT_EQ(testsupport::folderTree(folder.path()),
                  (std::map<std::string, std::string>{{"plane.tvq", "saved again"}}));
    }
}

constexpr time_t kHour = 3600, kLongAgo = 100 * 24 * kHour;

constexpr auto stampFor = testsupport::goneFileStamp;

// Before the mend nothing pruned the stamp book: each stopped save left a
// stamp for ever, and a stamp half written by a killed writer (an empty
// file) stayed too; twenty thousand of them made each save take a second.
// Then a stamp of a disk that was away stayed for ever.
TEST(SaveLitter, StampsOfFilesThatAreGoneAndHalfWrittenStampsGo) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    fs::create_directories(folder.file("other"));
    fs::create_directories(folder.file("gone"));
    const sys::StampBook book = tbSaveStamps();
    ASSERT_TRUE(book.isOpen());
    const std::string stamps = state.path() + "/tolvane-builder/stamps";
    struct stat other {}, gone {};
    ASSERT_EQ(::stat(folder.file("other").c_str(), &other), 0);
    ASSERT_EQ(::stat(folder.file("gone").c_str(), &gone), 0);
    const auto recordOld = [&](const sys::Stamp& stamp, time_t age = kHour) {
        ASSERT_EQ(book.record(stamp, false), 0);
        const timespec then[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (stamps + "/" + sys::stampFileName(stamp)).c_str(), then, 0), 0);
    };
    // Stale: temporaries and a copy, in folders other than the one saved
    // in, whose files or whose folder are gone.
    const std::string elsewhere = folder.file("other/site.tvq");
    for (int i = 0; i < 2000; ++i)
        recordOld(stampFor(kSaveStampTemporary, other, kSaveTemporaryPrefix + std::to_string(i), elsewhere));
    // A copy whose folder is gone, and one of a disk that has been away,
    // both for longer than a renamed folder or an unplugged disk is waited
    // for.
    recordOld(stampFor(kSaveStampOldBytes, gone, kSaveBackupPrefix + std::string(32, 'a'),
                       folder.file("gone/site.tvq")), kLongAgo);
    fs::remove(folder.file("gone"));
    sys::Stamp awayLong = stampFor(kSaveStampOldBytes, other, "elsewhere", "/media/stick/site.tvq");
    awayLong.folderDevice = makedev(4000, 4000);
    recordOld(awayLong, kLongAgo);
    // Kept: one of a disk that is away, one just written (its save may
    // still be naming its file), one whose file is there.
    sys::Stamp away = stampFor(kSaveStampOldBytes, other, "elsewhere", "/media/stick/site.tvq");
    away.folderDevice = makedev(4000, 4000);
    recordOld(away);
    const sys::Stamp young = stampFor(kSaveStampTemporary, other, "young", elsewhere);
    ASSERT_EQ(book.record(young, false), 0);
    folder.write("other/there", "");
    struct stat there {};
    ASSERT_EQ(::stat(folder.file("other/there").c_str(), &there), 0);
    sys::Stamp present = stampFor(kSaveStampTemporary, other, "there", elsewhere);
    present.inode = there.st_ino;
    recordOld(present);
    // Half written, by a writer killed before the mend or while it wrote.
    ASSERT_TRUE(std::ofstream(stamps + "/" + sys::newStampId()).good());
    ASSERT_TRUE(std::ofstream(stamps + "/" + sys::newStampId() + ".partial").good());

    folder.write("plane.tvq", "old");
    {
        // The program's clock stands still: however loaded the machine, this
        // save has all the time a save may spend on pruning.
        const sys::ManualClock still;
        ASSERT_TRUE(tbSaveFileAtomically(folder.file("plane.tvq"), "saved"));
    }
    const std::map<std::string, std::string> left = testsupport::folderTree(stamps);
    EXPECT_EQ(left.size(), 3u);
    for (const sys::Stamp& kept : {away, young, present})
        EXPECT_TRUE(left.count(sys::stampFileName(kept))) << kept.name;
    EXPECT_EQ(folder.read("other/there"), "");
}

}  // namespace
