// A save locks the file the name still leads to, and never waits on
// another program's lock without a limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/shell/tbAtomicSave.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// Another program that holds the lock on `path` (by a descriptor of its
// own), is seen to, then after `holdMs` puts a new file in its place by a
// rename when `replaces`, and lets go.
pid_t holdLock(const std::string& path, int holdMs, bool replaces) {
    int held[2];
    if (::pipe(held) != 0) return -1;
    const pid_t other = ::fork();
    if (other == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        if (::write(held[1], "h", 1) != 1) ::_exit(1);
        ::usleep(useconds_t(holdMs) * 1000);
        if (replaces) {
            const std::string fresh = path + ".theirs";
            const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (::write(out, "their project", 13) != 13 || ::rename(fresh.c_str(), path.c_str()) != 0) ::_exit(1);
        }
        ::_exit(0);
    }
    char seen;
    if (::read(held[0], &seen, 1) != 1) return -1;
    ::close(held[0]);
    ::close(held[1]);
    return other;
}

// Before the mend a save that had waited for the lock wrote into the file
// the other program had just replaced: the other names of a hard-linked
// file got the bytes, the name kept the other program's, and the save said
// it was done.
TEST(SaveLock, AFileReplacedWhileTheSaveWaitsGetsTheSaveAtItsName) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string path = folder.file("plane.tvq");
    folder.write("plane.tvq", "the old project, longer than the new");
    fs::create_hard_link(path, folder.file("other-name.tvq"));
    fs::create_hard_link(path, folder.file("third-name.tvq"));
    const pid_t other = holdLock(path, 500, true);
    ASSERT_GT(other, 0);
    std::string error;
    EXPECT_TRUE(tbSaveFileAtomically(path, "my project", &error)) << error;
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder.read("plane.tvq"), "my project");
    EXPECT_EQ(folder.read("other-name.tvq"), "the old project, longer than the new");
    EXPECT_EQ(folder.read("third-name.tvq"), "the old project, longer than the new");
}

// Before the mend the save (and with it File > Exit, saving the settings)
// waited for as long as another program held the lock.
TEST(SaveLock, AFileAnotherProgramHoldsIsRefusedAfterAFewSeconds) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("settings.ini");
    folder.write("settings.ini", "theirs");
    const pid_t other = holdLock(path, 60 * 1000, false);
    ASSERT_GT(other, 0);
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    const tbSaveFailureWatch watch;
    EXPECT_FALSE(tbSaveFileAtomically(path, "mine", &error));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    EXPECT_EQ(error, "another program is using it");
    ASSERT_TRUE(watch.first().has_value());
    EXPECT_EQ(watch.first()->step, tbSaveStep::lock);
    EXPECT_EQ(folder.read("settings.ini"), "theirs");
}

}  // namespace
