// Saves and copies through a temporary file: a write that fails at any step
// keeps the file that was there byte for byte and leaves nothing behind;
// the new file keeps what the user set up around the old one (its mode,
// owner, links, the files beside it); the temporaries of a save that was
// killed go with the next save.
#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbSaveTemporary.h"
#include "tests/support/saveFault.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A failed save leaves the file that was there whole, and nothing beside it.
TEST(AtomicSave, AFailureAtAnyStepKeepsTheOldFileAndLeavesNothing) {
    struct Case {
        testsupport::SaveFault::Step step;
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {testsupport::SaveFault::Step::create, ENOSPC, "a new file could not be made beside it: No space left on device"},
        {testsupport::SaveFault::Step::write, ENOSPC, "it could not be written: No space left on device"},
        {testsupport::SaveFault::Step::sync, EIO, "it could not be written: Input/output error"},
        {testsupport::SaveFault::Step::replace, EPERM, "the new file could not take the old one's place: Operation not permitted"},
    };
    testsupport::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        folder.write("saved.txt", "the old text");
        folder.write("other.wav", "RIFF the old sound");
        std::string saveError;
        {
            testsupport::SaveFault fault("", c.step, c.code);
            EXPECT_FALSE(tbSaveFileAtomically(folder.file("saved.txt"), "the new text", &saveError));
        }
        EXPECT_EQ(saveError, c.reason);
        EXPECT_EQ(folder.read("saved.txt"), "the old text");
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"other.wav", "saved.txt"}));
    }
    // A fault names the files it hits by their ending; the others are written.
    {
        testsupport::SaveFault fault(".wav", testsupport::SaveFault::Step::write, ENOSPC);
        EXPECT_TRUE(tbSaveFileAtomically(folder.file("saved.txt"), "the new text"));
        EXPECT_FALSE(tbSaveFileAtomically(folder.file("other.wav"), "RIFF the new sound, longer than the old"));
    }
    EXPECT_EQ(folder.read("saved.txt"), "the new text");
    EXPECT_EQ(folder.read("other.wav"), "RIFF the old sound");
}

// Before the mend every "<target>.tmp<digits>" whose number was not a live
// process went before a save: a user's dated copy among them; then every
// unlocked file whose name merely began with the temporaries' prefix, a
// user's ".tolvane-save-mynotes.txt" among them; then the writer's own
// temporaries were told by their shape and mode alone, so one left after
// its mode was set (0644), or given another user's file's owner, stayed
// for ever, and a look-alike of the right shape and mode went. Now only the
// writer's stamped temporaries go, whatever their owner and mode, and only
// when no save holds them.
TEST(AtomicSave, TheNextSaveRemovesOnlyTheWritersOwnAbandonedTemporaries) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string prefix = kSaveTemporaryPrefix;
    const std::vector<std::string> users = {"good.tvp.tmp20240101", "good.tvp.tmp1", ".tolvane-savings",
                                            prefix + "mynotes.txt", prefix + "abc", prefix + "abc-de",
                                            prefix + "public", prefix + "others", prefix + "linked",
                                            prefix + "linked-too", prefix + "a1b2c3"};
    for (const std::string& name : users) folder.write(name, "the user's own");
    for (const std::string& name : {prefix + "others", prefix + "linked", prefix + "a1b2c3"})
        ASSERT_EQ(::chmod(folder.file(name).c_str(), 0600), 0);
    ASSERT_EQ(::chmod(folder.file(prefix + "public").c_str(), 0644), 0);
    ASSERT_EQ(::chown(folder.file(prefix + "others").c_str(), 65534, 65534), 0);
    fs::remove(folder.file(prefix + "linked-too"));
    fs::create_hard_link(folder.file(prefix + "linked"), folder.file(prefix + "linked-too"));
    ASSERT_EQ(::mkfifo(folder.file(prefix + "fifo12").c_str(), 0600), 0);
    // The writer's own, left by saves that were killed: one after its mode
    // was set, one given another user's file's owner.
    const sys::FileDescriptor dir(::open(folder.path().c_str(), O_PATH | O_DIRECTORY));
    const sys::StampBook stamps = tbSaveStamps();
    std::vector<std::string> abandoned;
    for (int i = 0; i < 2; ++i) {
        int named[2];
        ASSERT_EQ(::pipe(named), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            tbSaveTemporary left(folder.file("good.tvp"), dir.get(), &stamps);
            if (left.giveName() != 0) ::_exit(1);
            if (i == 0) ::fchmod(left.fd(), 0644);
            else if (::fchown(left.fd(), 65534, 65534) != 0) ::_exit(1);
            const ssize_t n = ::write(named[1], left.name().data(), left.name().size());
            ::_exit(n == ssize_t(left.name().size()) ? 0 : 1);  // killed: nothing is undone
        }
        ::close(named[1]);
        char name[64] = {};
        ASSERT_GT(::read(named[0], name, sizeof name - 1), 0);
        ::close(named[0]);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        abandoned.push_back(name);
        ASSERT_TRUE(fs::exists(folder.file(name)));
    }
    // Another save, perhaps in another process, still writes this one.
    tbSaveTemporary held(folder.file("good.tvp"), dir.get(), &stamps);
    ASSERT_TRUE(held.isOpen());
    ASSERT_EQ(held.giveName(), 0);
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("good.tvp"), "the project"));
    std::vector<std::string> left = users;
    left.insert(left.end(), {held.name(), prefix + "fifo12", "good.tvp"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(namesIn(folder.path()), left);
}

// The temporary's name does not grow with the target's: a target whose name
// is as long as the system allows saves (before the mend "<name>.tmp<pid>"
// was too long for any name past about 244 bytes).
TEST(AtomicSave, ATargetWithTheLongestNameSaves) {
    testsupport::TempFolder folder;
    const std::string name(NAME_MAX, 'n');
    std::string error;
    ASSERT_TRUE(tbSaveFileAtomically(folder.file(name), "long", &error)) << error;
    EXPECT_EQ(folder.read(name), "long");
    ASSERT_TRUE(tbSaveFileAtomically(folder.file(name), "saved again", &error)) << error;
    EXPECT_EQ(folder.read(name), "saved again");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{name}));
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Before the mend the new file was made 0644 whatever the old one's mode.
TEST(AtomicSave, TheNewFileKeepsTheOldOnesPermissionsOwnerAndGroup) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("private.tvq");
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
        folder.write("private.tvq", "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
        ASSERT_TRUE(tbSaveFileAtomically(path, "new"));
        const struct stat st = statOf(path);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
        EXPECT_EQ(folder.read("private.tvq"), "new");
    }
    // A new file gets what open(2) would give it.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("fresh.tvq"), "new"));
    ::umask(mask);
    EXPECT_EQ(statOf(folder.file("fresh.tvq")).st_mode & 07777, 0640u);
}

// Before the mend the link became a plain file with the new bytes and the
// file it named kept the old ones; a hard-linked file's other names kept
// the old bytes.
TEST(AtomicSave, LinksAreWrittenThroughAndKept) {
    testsupport::TempFolder folder;
    fs::create_directories(folder.file("synced"));
    folder.write("synced/real.tvq", "old");
    fs::create_symlink("synced/real.tvq", folder.file("projects-link"));  // relative, as users make them
    fs::create_directories(folder.file("Projects"));
    fs::create_symlink(folder.file("projects-link"), folder.file("Projects/link.tvq"));  // a link to a link
    folder.write("hard.tvq", "old");
    fs::create_hard_link(folder.file("hard.tvq"), folder.file("Projects/hard.tvq"));
    const ino_t hardInode = statOf(folder.file("hard.tvq")).st_ino;

    ASSERT_TRUE(tbSaveFileAtomically(folder.file("Projects/link.tvq"), "new through the links"));
    EXPECT_TRUE(fs::is_symlink(folder.file("Projects/link.tvq")));
    EXPECT_EQ(fs::read_symlink(folder.file("projects-link")), "synced/real.tvq");
    EXPECT_EQ(folder.read("synced/real.tvq"), "new through the links");

    ASSERT_TRUE(tbSaveFileAtomically(folder.file("Projects/hard.tvq"), "saved over both names, longer than before"));
    EXPECT_EQ(folder.read("hard.tvq"), "saved over both names, longer than before");
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("hard.tvq"), "short"));
    EXPECT_EQ(folder.read("Projects/hard.tvq"), "short");
    EXPECT_EQ(statOf(folder.file("Projects/hard.tvq")).st_ino, hardInode);
    EXPECT_EQ(statOf(folder.file("hard.tvq")).st_nlink, 2u);
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"Projects", "hard.tvq", "projects-link", "synced"}));
    EXPECT_EQ(namesIn(folder.file("Projects")), (std::vector<std::string>{"hard.tvq", "link.tvq"}));
}

// A hard-linked file is rewritten in place; when that fails, at any step,
// its old bytes are whole under every name and nothing is left beside it
// (the old bytes kept aside go once they are back).
TEST(AtomicSave, AFailedRewriteOfAHardLinkedFileKeepsTheOldBytes) {
    using Step = testsupport::SaveFault::Step;
    struct Case {
        Step step;
        int code;
        int passFirst;  // 1: the old bytes are kept aside, the rewrite fails
        const char* reason;
    };
    const Case cases[] = {
        {Step::create, ENOSPC, 0, "its old bytes could not be kept aside: No space left on device"},
        {Step::write, ENOSPC, 0, "its old bytes could not be kept aside: No space left on device"},
        {Step::replace, EPERM, 0, "its old bytes could not be kept aside: Operation not permitted"},
        {Step::write, ENOSPC, 1, "it could not be written: No space left on device"},
        {Step::sync, EIO, 1, "it could not be written: Input/output error"},
    };
    testsupport::TempFolder folder;
    folder.write("hard.tvq", "the old bytes");
    fs::create_hard_link(folder.file("hard.tvq"), folder.file("other.tvq"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        {
            testsupport::SaveFault fault("", c.step, c.code, c.passFirst);
            EXPECT_FALSE(tbSaveFileAtomically(folder.file("hard.tvq"), "the new bytes, longer than the old", &error));
        }
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(folder.read("hard.tvq"), "the old bytes");
        EXPECT_EQ(folder.read("other.tvq"), "the old bytes");
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"hard.tvq", "other.tvq"}));
    }
}

// A save through a link to a private file beside a user's own copy keeps
// all three as they were but for the new bytes.
TEST(AtomicSave, ASaveThroughALinkToAPrivateFileKeepsEverythingButTheBytes) {
    testsupport::TempFolder folder;
    fs::create_directories(folder.file("elsewhere"));
    folder.write("elsewhere/good.tvp", "old");
    ASSERT_EQ(::chmod(folder.file("elsewhere/good.tvp").c_str(), 0600), 0);
    fs::create_symlink(folder.file("elsewhere/good.tvp"), folder.file("link.tvp"));
    folder.write("elsewhere/good.tvp.tmp20240101", "the user's copy");
    folder.write("link.tvp.tmp20240101", "the user's other copy");
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("link.tvp"), "new"));
    EXPECT_EQ(folder.read("elsewhere/good.tvp"), "new");
    EXPECT_EQ(statOf(folder.file("elsewhere/good.tvp")).st_mode & 07777, 0600u);
    EXPECT_TRUE(fs::is_symlink(folder.file("link.tvp")));
    EXPECT_EQ(folder.read("elsewhere/good.tvp.tmp20240101"), "the user's copy");
    EXPECT_EQ(folder.read("link.tvp.tmp20240101"), "the user's other copy");
    EXPECT_EQ(namesIn(folder.file("elsewhere")), (std::vector<std::string>{"good.tvp", "good.tvp.tmp20240101"}));
}

// The temporary is readable by its owner only while it is written, and is
// never made through a link or over an existing file: it has no name at all
// until it is whole, and then a hidden one of its own shape.
TEST(AtomicSave, TheTemporaryIsPrivateAndNew) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    folder.write("public.txt", "old");
    ASSERT_EQ(::chmod(folder.file("public.txt").c_str(), 0644), 0);
    struct Seen : tbSaveCalls {
        tbSaveCalls* previous = tbSetSaveCalls(this);
        ~Seen() override { tbSetSaveCalls(previous); }
        int create(const std::string& target, int folder, const char* name, int flags, mode_t mode, int* fd) override {
            this->flags = flags;
            this->mode = mode;
            return previous->create(target, folder, name, flags, mode, fd);
        }
        int sync(const std::string& target, int fd) override {
            struct stat st {};
            ::fstat(fd, &st);
            modeWhileWritten = st.st_mode & 07777;
            linksWhileWritten = st.st_nlink;
            return previous->sync(target, fd);
        }
        int replace(const std::string& target, int folder, const char* from, const char* to) override {
            name = from;
            return previous->replace(target, folder, from, to);
        }
        int flags = 0;
        mode_t mode = 0, modeWhileWritten = 0;
        nlink_t linksWhileWritten = 1;
        std::string name;
    } seen;
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("public.txt"), "new"));
    EXPECT_EQ(seen.flags & O_TMPFILE, O_TMPFILE);
    EXPECT_EQ(seen.mode, 0600u);
    EXPECT_EQ(seen.modeWhileWritten, 0600u);
    EXPECT_EQ(seen.linksWhileWritten, 0u);
    EXPECT_EQ(seen.name.rfind(kSaveTemporaryPrefix, 0), 0u) << seen.name;
    EXPECT_EQ(seen.name.size(), std::string(kSaveTemporaryPrefix).size() + 6);
    EXPECT_EQ(statOf(folder.file("public.txt")).st_mode & 07777, 0644u);
    // Where no stamp book could note it (a probe of a folder), it is made
    // named, never through a link or over an existing file.
    const sys::FileDescriptor dir(::open(folder.path().c_str(), O_PATH | O_DIRECTORY));
    const tbSaveTemporary named(folder.file("probe"), dir.get());
    ASSERT_TRUE(named.isOpen());
    const int wanted = O_CREAT | O_EXCL | O_NOFOLLOW;
    EXPECT_EQ(seen.flags & wanted, wanted);
    EXPECT_EQ(named.name().rfind(kSaveTemporaryPrefix, 0), 0u) << named.name();
}

// A read-only file system for one test (root may mount one; elsewhere the
// test is skipped).
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const std::string& at) : m_at(at) {
        fs::create_directories(at);
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    ~ReadOnlyMount() {
        if (m_mounted) ::umount(m_at.c_str());
    }
    bool mounted() const { return m_mounted; }

private:
    std::string m_at;
    bool m_mounted = false;
};

// Before the mend a save into a folder that was not made (the start could
// not make the projects folder on a read-only file system) said only "No
// such file or directory"; now the missing folder is named, and a
// read-only file system where it cannot be made. A missing
// folder is never made by a save: a mistyped path fails and grows nothing.
TEST(AtomicSave, AMissingFolderFailsWithItsOwnReason) {
    testsupport::TempFolder folder;
    std::string error;
    EXPECT_FALSE(tbSaveFileAtomically(folder.file("Projects/a.tvq"), "made", &error));
    EXPECT_EQ(error, "its folder " + folder.file("Projects") + " is missing");
    EXPECT_FALSE(fs::exists(folder.file("Projects")));

    ReadOnlyMount readOnly(folder.file("TolvaneSim"));
    if (!readOnly.mounted()) GTEST_SKIP() << "no read-only file system can be mounted here";
    EXPECT_FALSE(tbSaveFileAtomically(folder.file("TolvaneSim/Projects/a.tvq"), "x", &error));
    EXPECT_EQ(error, "its folder is missing and cannot be made: Read-only file system");
}

}  // namespace
