// A save locks the file the name still leads to, and never waits on
// another program's lock without a limit. The other program holds its lock
// until the save has met it (tests/support/lockAttempts.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/shell/tbAtomicSave.h"
#include "tests/support/lockAttempts.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// Another program that holds the lock on `path` (by a descriptor of its
// own) from its making until told to let go; then, when `replaces`, it puts
// a new file in its place by a rename, and lets go by ending.
class LockHolder {
public:
    LockHolder(const std::string& path, bool replaces) {
        int held[2];
        if (::pipe(held) != 0 || ::pipe(m_go) != 0) return;
        m_holder = ::fork();
        if (m_holder == 0) {
            ::close(m_go[1]);
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (::flock(fd, LOCK_EX) != 0 || ::write(held[1], "h", 1) != 1) ::_exit(1);
            char go;
            if (::read(m_go[0], &go, 1) == 1 && replaces) {
                const std::string fresh = path + ".theirs";
                const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (::write(out, "their project", 13) != 13 || ::rename(fresh.c_str(), path.c_str()) != 0)
                    ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(m_go[0]);
        ::close(held[1]);
        char seen;
        if (::read(held[0], &seen, 1) != 1) m_holder = -1;
        ::close(held[0]);
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holds() const { return m_holder > 0; }

    // Tells it to go on, and waits for its end: true when it did all it had to.
    bool letGo() {
        if (m_holder <= 0) return false;
        const bool told = ::write(m_go[1], "g", 1) == 1;
        ::close(m_go[1]);
        int status = 0;
        const bool ended = ::waitpid(m_holder, &status, 0) == m_holder;
        m_holder = -1;
        return told && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_holder = -1;
    int m_go[2] = {-1, -1};
};

// Before the mend a save that had waited for the lock wrote into the file
// the other program had just replaced: the other names of a hard-linked
// file got the bytes, the name kept the other program's, and the save said
// it was done. The other program lets go only once the save has met its
// lock, so a save that comes late cannot miss the replace.
TEST(SaveLock, AFileReplacedWhileTheSaveWaitsGetsTheSaveAtItsName) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string path = folder.file("plane.tvq");
    folder.write("plane.tvq", "the old project, longer than the new");
    fs::create_hard_link(path, folder.file("other-name.tvq"));
    fs::create_hard_link(path, folder.file("third-name.tvq"));
    LockHolder other(path, true);
    ASSERT_TRUE(other.holds());
    testsupport::LockAttempts save(path, [&] { return tbSaveFileAtomically(path, "my project") ? 0 : 1; });
    ASSERT_TRUE(save.started());
    ASSERT_TRUE(save.waitUntilMet()) << "the save never asked for the lock the other program holds";
    ASSERT_TRUE(other.letGo());
    save.resume();
    EXPECT_EQ(save.exitStatus(), 0) << "the save said it failed";
    EXPECT_EQ(folder.read("plane.tvq"), "my project");
    EXPECT_EQ(folder.read("other-name.tvq"), "the old project, longer than the new");
    EXPECT_EQ(folder.read("third-name.tvq"), "the old project, longer than the new");
}

// Before the mend the save (and with it File > Exit, saving the settings)
// waited for as long as another program held the lock. The other program
// keeps it until the save has ended.
TEST(SaveLock, AFileAnotherProgramHoldsIsRefusedAfterAFewSeconds) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("settings.ini");
    folder.write("settings.ini", "theirs");
    LockHolder other(path, false);
    ASSERT_TRUE(other.holds());
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const auto started = std::chrono::steady_clock::now();
    testsupport::LockAttempts save(path, [&] {
        std::string error;
        const tbSaveFailureWatch watch;
        const bool saved = tbSaveFileAtomically(path, "mine", &error);
        const bool atLock = watch.first() && watch.first()->step == tbSaveStep::lock;
        error = (saved ? "saved" : atLock ? "" : "not at the lock: ") + error;
        return ::write(told[1], error.data(), error.size()) == ssize_t(error.size()) ? 0 : 1;
    });
    ::close(told[1]);
    ASSERT_TRUE(save.started());
    ASSERT_TRUE(save.waitUntilMet()) << "the save never asked for the lock the other program holds";
    save.resume();
    EXPECT_EQ(save.exitStatus(std::chrono::seconds(30)), 0) << "the save was not refused within 30 seconds";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    std::string error(200, '\0');
    error.resize(size_t(std::max<ssize_t>(0, ::read(told[0], error.data(), error.size()))));
    ::close(told[0]);
    EXPECT_EQ(error, "another program is using it");
    EXPECT_TRUE(other.letGo());
    EXPECT_EQ(folder.read("settings.ini"), "theirs");
}

}  // namespace
