// What a stopped save leaves, and the answers to its question: the copies
// an answer makes are no more open than the file, a kept copy belongs only
// to the file it was made for, a small file another program rewrote is
// told as changed, a disk that became read-only keeps no file from being
// opened, and a kill between the two steps of a rename by a link leaves
// nothing the next save does not deal with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbInterruptedSave.h"
#include "platform/sys/fileIdentity.h"
#include "platform/ui/messageBox.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/fileAcl.h"
#include "tests/support/folderNames.h"
#include "tests/support/otherUser.h"
#include "tests/support/repeatedText.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::namesIn;

using testsupport::repeatedText;

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Writes `bytes` over the file in place, as another program does.
void overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs `save` (which installs the calls that kill it) in a child; true
// when it was killed.
bool killedIn(const std::function<void()>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        save();
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

// "site.tvq" in `folder`, holding `oldBytes`, with a second name
// "other.tvq" (so a save rewrites it in place), saved with `newBytes` by a
// save killed at its first write into the file itself: the copy of the
// old bytes is whole and stamped, the file still holds them.
void stoppedBeforeItsFirstByte(const testsupport::TempFolder& folder, const std::string& oldBytes,
                               const std::string& newBytes) {
    folder.write("site.tvq", oldBytes);
    fs::create_hard_link(folder.file("site.tvq"), folder.file("other.tvq"));
    const struct stat file = statusOf(folder.file("site.tvq"));
    ASSERT_TRUE(killedIn([&] {
        const testsupport::CountedSaveCalls calls([file](int, int fd) {
            struct stat written {};
            if (fd >= 0 && ::fstat(fd, &written) == 0 && sys::sameFile(written, file)) ::kill(::getpid(), SIGKILL);
        });
        tbSaveFileAtomically(folder.file("site.tvq"), newBytes);
    }));
}

struct StoppedSave : ::testing::Test {
    testsupport::TempFolder state, folder;
    testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", state.path()};
    const std::string path = folder.file("site.tvq");
};

// Before the mend "(replaced)" and "(earlier)" were made 0666 less the
// umask: a private 0600 project's bytes became readable by every user of
// a shared folder, and a copy took the maker's group, not the file's.
TEST_F(StoppedSave, TheCopiesAnAnswerMakesAreNoMoreOpenThanTheFile) {
    const mode_t umaskBefore = ::umask(022);
    const std::string oldBytes = repeatedText("OLD SITE ", 3000), theirs = repeatedText("ANOTHER PROGRAM'S ", 2500);
    const struct {
        mode_t mode;
        bool withAcl;  // nobody may read it too
        ui::MessageAnswer answer;
        const char* copy;
        mode_t copyMode;
    } cases[] = {
        {0600, false, ui::MessageAnswer::yes, "site (replaced).tvq", 0600},
        {0600, false, ui::MessageAnswer::no, "site (earlier).tvq", 0600},
        {0640, false, ui::MessageAnswer::no, "site (earlier).tvq", 0640},
        {0666, false, ui::MessageAnswer::yes, "site (replaced).tvq", 0644},
        {0640, true, ui::MessageAnswer::yes, "site (replaced).tvq", 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.copy) + " of a file " + std::to_string(c.mode) + (c.withAcl ? " with an ACL" : ""));
        for (const std::string& name : namesIn(folder.path())) fs::remove(folder.file(name));
        stoppedBeforeItsFirstByte(folder, oldBytes, repeatedText("NEW SITE ", 2000));
        overwrite(path, theirs);
        ASSERT_EQ(::chown(path.c_str(), 0, testsupport::kNoGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (c.withAcl) {
            acl_t acl = ::acl_from_text("u::rw-,u:nobody:r--,g::r--,m::r--,o::---");
            ASSERT_EQ(::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl), 0);
            ::acl_free(acl);
        }
        ui::ScriptedAnswers answers({c.answer});
        EXPECT_TRUE(tbOfferInterruptedSave(path, "Open Flying Site"));
        ASSERT_EQ(answers.asked().size(), 1u);
        const struct stat copy = statusOf(folder.file(c.copy));
        EXPECT_EQ(copy.st_mode & 07777, c.copyMode);
        EXPECT_EQ(copy.st_gid, testsupport::kNoGroup);
        if (c.withAcl) {
            EXPECT_EQ(testsupport::aclOf(folder.file(c.copy)), testsupport::aclOf(path));
        }
    }
    ::umask(umaskBefore);
}

// Before the mend a copy was matched by device and inode alone: ext4 gives
// a removed file's inode to the next file made, which was then offered the
// removed file's earlier bytes, and its every save refused.
TEST_F(StoppedSave, ANewFileOnARemovedFilesInodeIsNotTheStampedFile) {
    stoppedBeforeItsFirstByte(folder, "the removed site", "its new bytes");
    overwrite(path, "edited after");
    ASSERT_NE(tbInterruptedSaveCopy(path), "");
    const ino_t inode = statusOf(path).st_ino;
    fs::remove(path);
    fs::remove(folder.file("other.tvq"));
    // The next files made, until one takes the removed file's inode.
    std::string reused;
    for (int i = 0; i < 200 && reused.empty(); ++i) {
        const std::string name = "new" + std::to_string(i) + ".tvq";
        folder.write(name, "a new site");
        if (statusOf(folder.file(name)).st_ino == inode) reused = folder.file(name);
    }
    // Files other programs made meanwhile in the same part of the disk may
    // have taken it first (a busy machine): then there is nothing to try.
    if (reused.empty()) GTEST_SKIP() << "another program's file took the removed file's inode first";
    EXPECT_EQ(tbInterruptedSaveCopy(reused), "");
    ui::ScriptedAnswers answers;
    EXPECT_TRUE(tbOfferInterruptedSave(reused, "Open Flying Site"));
    EXPECT_TRUE(answers.asked().empty());
    std::string error;
    EXPECT_TRUE(tbSaveFileAtomically(reused, "saved", &error)) << error;
    // The removed file's earlier bytes are the user's still.
    const std::vector<std::string> names = namesIn(folder.path());
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.starts_with(kSaveBackupPrefix); }),
              1);
}

// Before the mend a file of one block (under 64 KiB) rewritten whole by
// another program after a stopped save was told as torn ("may hold only
// part of what was saved"), and No threw the earlier bytes away.
TEST_F(StoppedSave, ASmallFileAnotherProgramRewroteIsToldAsChangedAndNoKeepsTheEarlierBytes) {
    const std::string oldBytes = repeatedText("OLD SITE ", 2 << 10), theirs = repeatedText("THEIR SITE ", 2 << 10);
    stoppedBeforeItsFirstByte(folder, oldBytes, repeatedText("NEW SITE ", 2 << 10));
    overwrite(path, theirs);
    const std::string question = tbInterruptedSaveQuestion(path);
    EXPECT_NE(question.find("the file was changed after that save, perhaps by another program"), std::string::npos)
        << question;
    ui::ScriptedAnswers answers({ui::MessageAnswer::no});
    EXPECT_TRUE(tbOfferInterruptedSave(path, "Open Flying Site"));
    EXPECT_TRUE(folder.read("site.tvq") == theirs);
    EXPECT_TRUE(folder.read("site (earlier).tvq") == oldBytes);
    EXPECT_EQ(tbInterruptedSaveCopy(path), "");
}

// The writer's calls with each write into a file cut to one page, as the
// kernel may stop a write between pages.
struct PagedSaveCalls : testsupport::CountedSaveCalls {
    using CountedSaveCalls::CountedSaveCalls;
    int write(const std::string& target, int fd, const void* bytes, size_t size, size_t* written) override {
        return CountedSaveCalls::write(target, fd, bytes, std::min<size_t>(size, 4 << 10), written);
    }
};

// As stoppedBeforeItsFirstByte, but killed at the call numbered `killAt`
// of those into the file itself (its writes, of a page each, then its
// flush): the file holds the new bytes up to there, then the old ones.
void stoppedAtCallIntoFile(const testsupport::TempFolder& folder, const std::string& oldBytes,
                           const std::string& newBytes, int killAt) {
    folder.write("site.tvq", oldBytes);
    fs::create_hard_link(folder.file("site.tvq"), folder.file("other.tvq"));
    const struct stat file = statusOf(folder.file("site.tvq"));
    ASSERT_TRUE(killedIn([&] {
        int intoFile = 0;
        const PagedSaveCalls calls([&](int, int fd) {
            struct stat written {};
            if (fd >= 0 && ::fstat(fd, &written) == 0 && sys::sameFile(written, file) && ++intoFile == killAt)
                ::kill(::getpid(), SIGKILL);
        });
        tbSaveFileAtomically(folder.file("site.tvq"), newBytes);
    }));
}

// Before the mend a small file whose stopped save was to make it longer
// was taken for that save's torn bytes whatever it held at its old size
// (its one page "new", unchecked): rewritten whole by another program
// there, it was asked about as torn, and No then removed the earlier bytes.
TEST_F(StoppedSave, EachAnswerKeepsBothByteSetsOfASmallFileChangedAfterwardsAndATornOneIsToldAsTorn) {
    const std::string old2K = repeatedText("OLD 2 ", 2 << 10), old3K = repeatedText("OLD 3 ", 3 << 10);
    const std::string old5K = repeatedText("OLD 5 ", 5 << 10), old9K = repeatedText("OLD 9 ", 9 << 10);
    const std::string new6K = repeatedText("NEW 6 ", 6 << 10);
    const std::string new2K = repeatedText("NEW 2 ", 2 << 10), new3K = repeatedText("NEW 3 ", 3 << 10);
    const std::string new4000 = repeatedText("NEW 4000 ", 4000), new9K = repeatedText("NEW 9 ", 9 << 10);
    const struct {
        const char* what;
        const std::string* old;
        const std::string* fresh;
        int killAt;          // of the calls into the file (1: its first write)
        std::string theirs;  // what another program then wrote ("": nothing)
        std::string torn;    // what the stopped save left, when it is told as torn
    } cases[] = {
        {"2 KiB saved as 3, rewritten at 2", &old2K, &new3K, 1, repeatedText("THEIRS ", 2 << 10), ""},
        {"2 KiB saved as 3, rewritten at 3", &old2K, &new3K, 1, repeatedText("THEIRS ", 3 << 10), ""},
        {"2 KiB saved as 3, cut short", &old2K, &new3K, 1, old2K.substr(0, 1500), ""},
        {"3 KiB saved as 4,000 bytes, rewritten at 3 KiB", &old3K, &new4000, 1, repeatedText("THEIRS ", 3 << 10),
         ""},
        {"3 KiB saved as 4,000 bytes, rewritten at 4,000", &old3K, &new4000, 1, repeatedText("THEIRS ", 4000), ""},
        {"3 KiB saved as 2, rewritten at 3", &old3K, &new2K, 1, repeatedText("THEIRS ", 3 << 10), ""},
        {"3 KiB saved as 2, cut short", &old3K, &new2K, 1, old3K.substr(0, 1 << 10), ""},
        {"9 KiB saved as 6, stopped between pages", &old9K, &new6K, 2, "",
         new6K.substr(0, 4 << 10) + old9K.substr(4 << 10)},
        {"5 KiB saved as 9, stopped between pages", &old5K, &new9K, 2, "",
         new9K.substr(0, 4 << 10) + old5K.substr(4 << 10)},
        {"5 KiB saved as 9, stopped between pages past its end", &old5K, &new9K, 3, "", new9K.substr(0, 8 << 10)},
    };
    for (const auto& c : cases) {
        for (const ui::MessageAnswer answer : {ui::MessageAnswer::no, ui::MessageAnswer::yes}) {
            SCOPED_TRACE(std::string(c.what) + (answer == ui::MessageAnswer::no ? ", No" : ", Yes"));
            for (const std::string& name : namesIn(folder.path())) fs::remove(folder.file(name));
            stoppedAtCallIntoFile(folder, *c.old, *c.fresh, c.killAt);
            const bool edited = c.torn.empty();
            if (edited) overwrite(path, c.theirs);
            const std::string now = edited ? c.theirs : c.torn;
            ASSERT_TRUE(folder.read("site.tvq") == now);
            const std::string question = tbInterruptedSaveQuestion(path);
            EXPECT_NE(question.find(edited ? "the file was changed after that save"
                                           : "the file may hold only part of what was saved"),
                      std::string::npos)
                << question;
            ui::ScriptedAnswers answers({answer});
            EXPECT_TRUE(tbOfferInterruptedSave(path, "Open Flying Site"));
            EXPECT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(tbInterruptedSaveCopy(path), "");
            if (answer == ui::MessageAnswer::yes) {
                EXPECT_TRUE(folder.read("site.tvq") == *c.old);
                EXPECT_TRUE(folder.read("site (replaced).tvq") == now);
            } else {
                EXPECT_TRUE(folder.read("site.tvq") == now);
                // Torn bytes are the save's own: the earlier ones go then.
                EXPECT_EQ(fs::exists(folder.file("site (earlier).tvq")), edited);
                if (edited) {
                    EXPECT_TRUE(folder.read("site (earlier).tvq") == *c.old);
                }
            }
        }
    }
}

// What `work` says in a child that sees `folder` read-only (a bind mount
// of its own, in a mount namespace of its own).
std::string onAReadOnlyDisk(const std::string& folder, const std::function<std::string()>& work) {
    return testsupport::inChild(
        [&] {
            return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        },
        work);
}

// Before the mend a project on a disk that became read-only after a
// stopped save could not be opened: every answer ended in "was not put
// right … Read-only file system" and the open was abandoned; a file that
// held exactly the earlier bytes was asked about at every open.
TEST_F(StoppedSave, OnADiskThatBecameReadOnlyTheFileOpensAndTheQuestionWaits) {
    const std::string oldBytes = repeatedText("OLD SITE ", 3000);
    stoppedBeforeItsFirstByte(folder, oldBytes, repeatedText("NEW SITE ", 2000));
    overwrite(path, "edited after the stopped save");
    const std::string copy = tbInterruptedSaveCopy(path);
    ASSERT_NE(copy, "");
    const auto opened = [&] {
        ui::ScriptedAnswers answers({ui::MessageAnswer::yes});
        const bool opens = tbOfferInterruptedSave(path, "Open Flying Site");
        return std::string(opens ? "opens" : "not opened") + ", asked " + std::to_string(answers.asked().size()) +
               ", copy " + (tbInterruptedSaveCopy(path) == copy ? "kept" : "gone");
    };
    EXPECT_EQ(onAReadOnlyDisk(folder.path(), opened), "opens, asked 0, copy kept");
    // The disk writable again: asked then.
    {
        ui::ScriptedAnswers answers({ui::MessageAnswer::cancel});
        EXPECT_FALSE(tbOfferInterruptedSave(path, "Open Flying Site"));
        EXPECT_EQ(answers.asked().size(), 1u);
    }
    // Holding exactly the earlier bytes, the file has nothing to put right,
    // though the copy cannot go yet.
    overwrite(path, oldBytes);
    EXPECT_EQ(onAReadOnlyDisk(folder.path(), opened), "opens, asked 0, copy gone");
    EXPECT_TRUE(folder.read("site.tvq") == oldBytes);
}

// Gives the copy of the old bytes its name as renameNoReplace does where
// the file system takes no rename flags (a second link, then the old name's
// removal), killed between the two.
struct KilledBetweenLinkAndUnlink : testsupport::CountedSaveCalls {
    KilledBetweenLinkAndUnlink() : CountedSaveCalls([](int, int) {}) {}
    int placeNew(const std::string& target, int folder, const char* from, const char* to) override {
        if (!std::string(to).starts_with(kSaveBackupPrefix)) return previous->placeNew(target, folder, from, to);
        if (::linkat(folder, from, folder, to, 0) == 0) ::kill(::getpid(), SIGKILL);
        return errno;
    }
};

// Before the mend such a kill left a hidden second name of the whole
// project (the temporary's) and two stamps no later save removed: the
// sweep passes by a temporary with two links, and the copy with two names
// counted for none.
TEST_F(StoppedSave, AKillBetweenTheLinkAndTheUnlinkIsPutRightByTheNextSave) {
    folder.write("site.tvq", "the site");
    fs::create_hard_link(path, folder.file("other.tvq"));
    ASSERT_TRUE(killedIn([&] {
        const KilledBetweenLinkAndUnlink calls;
        tbSaveFileAtomically(path, "new bytes");
    }));
    ASSERT_EQ(namesIn(folder.path()).size(), 4u) << "the copy and the temporary are one file of two names";
    std::string error;
    ASSERT_TRUE(tbSaveFileAtomically(path, "saved again", &error)) << error;
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"other.tvq", "site.tvq"}));
    EXPECT_EQ(folder.read("other.tvq"), "saved again");
    EXPECT_TRUE(fs::is_empty(state.path() + "/" + kSaveStateFolder + "/stamps"));
}

}  // namespace
