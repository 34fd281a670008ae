// The writers' lock: it is on the file the name still leads to (another
// program that replaced the file while it held the lock does not get the
// bytes into the old one), it never waits without a limit, and only a
// regular file is opened. Another program holding the lock keeps it until
// the lock has met it (tests/support/lockAttempts.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sys/fileLock.h"
#include "tests/support/lockAttempts.h"
#include "tests/support/tempFolder.h"

namespace {

using namespace std::chrono_literals;

// Another program holds the file until the lock has met it, then saves by
// rename and lets go: the lock must end on the file the name leads to now.
TEST(FileLock, AFileReplacedWhileLockedIsLockedAnewByItsName) {
    testsupport::TempFolder folder;
    folder.write("plane.tvq", "old");
    const sys::FileDescriptor dir(::open(folder.path().c_str(), O_PATH | O_DIRECTORY));
    int held[2], go[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        const int fd = ::open(folder.file("plane.tvq").c_str(), O_RDWR);
        char byte = 1;
        if (::flock(fd, LOCK_EX) != 0 || ::write(held[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(1);
        const int fresh = ::open(folder.file("fresh").c_str(), O_WRONLY | O_CREAT, 0644);
        if (::write(fresh, "theirs", 6) != 6) ::_exit(1);
        ::rename(folder.file("fresh").c_str(), folder.file("plane.tvq").c_str());
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    // 0 when the lock is on the file the name leads to, as it is after the lock.
    testsupport::LockAttempts lock(folder.file("plane.tvq"), [&] {
        const sys::LockedFile locked = sys::lockNamedFile(dir.get(), "plane.tvq", O_WRONLY, 10s);
        struct stat named {};
        if (locked.outcome != sys::LockOutcome::locked) return 1;
        if (::stat(folder.file("plane.tvq").c_str(), &named) != 0 || !sys::sameFile(named, locked.status)) return 2;
        return locked.status.st_size == 6 ? 0 : 3;  // the status is the one taken after the lock
    });
    ASSERT_TRUE(lock.started());
    ASSERT_TRUE(lock.waitUntilMet()) << "the lock was never asked for while the other program held it";
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    lock.resume();
    EXPECT_EQ(lock.exitStatus(), 0) << "1: not locked, 2: not the file the name leads to, 3: the status before the lock";
    for (int fd : {held[0], held[1], go[0], go[1]}) ::close(fd);
}

TEST(FileLock, AFileHeldByAnotherProgramIsBusyAfterAWhile) {
    testsupport::TempFolder folder;
    folder.write("settings.ini", "x");
    const sys::FileDescriptor dir(::open(folder.path().c_str(), O_PATH | O_DIRECTORY));
    const sys::FileDescriptor held(::open(folder.file("settings.ini").c_str(), O_RDONLY));
    // Another open file description: flock counts it as another holder.
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    const auto started = std::chrono::steady_clock::now();
    const sys::LockedFile locked = sys::lockNamedFile(dir.get(), "settings.ini", O_WRONLY, 200ms);
    EXPECT_EQ(locked.outcome, sys::LockOutcome::busy);
    EXPECT_EQ(locked.error, EWOULDBLOCK);
    EXPECT_FALSE(locked.fd.isOpen());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
}

TEST(FileLock, OnlyARegularFileIsOpened) {
    testsupport::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0666), 0);
    std::filesystem::create_directories(folder.file("dir"));
    folder.write("file", "x");
    std::filesystem::create_symlink("file", folder.file("link"));
    const sys::FileDescriptor dir(::open(folder.path().c_str(), O_PATH | O_DIRECTORY));
    for (const char* name : {"pipe", "dir", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sys::lockNamedFile(dir.get(), name, O_WRONLY, 10ms).outcome, sys::LockOutcome::notAFile);
    }
    const sys::LockedFile missing = sys::lockNamedFile(dir.get(), "missing", O_WRONLY, 10ms);
    EXPECT_EQ(missing.outcome, sys::LockOutcome::openFailed);
    EXPECT_EQ(missing.error, ENOENT);
}

// A lock file's lock (an open file description's fcntl lock, which holds
// on network file systems): another description of the same file is
// refused as busy once the patience is spent, the lock goes with its
// holder's descriptor, and a descriptor that cannot take a write lock is a
// failure of its own, never told as busy.
TEST(FileLock, ALockFileIsHeldByItsOpenFileDescription) {
    testsupport::TempFolder folder;
    folder.write("site.lock", "");
    auto held = std::make_unique<sys::FileDescriptor>(::open(folder.file("site.lock").c_str(), O_RDWR));
    ASSERT_EQ(sys::lockFileWithPatience(held->get(), 0ms), 0);
    const sys::FileDescriptor second(::open(folder.file("site.lock").c_str(), O_RDWR));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sys::lockFileWithPatience(second.get(), 200ms), EWOULDBLOCK);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    held.reset();
    EXPECT_EQ(sys::lockFileWithPatience(second.get(), 0ms), 0);
    const sys::FileDescriptor readOnly(::open(folder.file("site.lock").c_str(), O_RDONLY));
    EXPECT_EQ(sys::lockFileWithPatience(readOnly.get(), 0ms), EBADF);
}

}  // namespace
