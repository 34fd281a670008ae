/*
 * Takes an exclusive lock on an open file without ever blocking. A shared retry loop calls a
 * non-blocking lock attempt and sleeps between tries until it succeeds, fails for another reason
 * or runs out of patience. lockWithPatience feeds that loop flock, and lockFileWithPatience feeds
 * it an fcntl open-file-description write lock. lockNamedFile checks the name, opens it, locks it
 * with lockWithPatience and then checks that the name still leads to the locked file, starting
 * over up to `attempts` times.
 */
#include "platform/sys/fileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace sys {

namespace {

// Asks `tryLock` (0 or -1 with errno) again and again for up to `patience`
// while another holds the lock.
template <class TryLock>
int withPatience(TryLock tryLock, std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    // The deadline is on the steady clock, so a change of the wall clock neither shortens nor
    // stretches the wait.
    const Clock::time_point until = Clock::now() + patience;
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        if (tryLock() == 0) return 0;
        // An interrupted call is tried again at once, with no pause and no look at the deadline.
        if (errno == EINTR) continue;
        // fcntl says EACCES or EAGAIN where flock says EWOULDBLOCK.
        if (errno != EWOULDBLOCK && errno != EAGAIN && errno != EACCES) return errno;
        // The deadline is checked only after a failed try, so a patience of zero still makes one
        // attempt.
        if (Clock::now() >= until) return EWOULDBLOCK;
        std::this_thread::sleep_for(pause);
        // Pauses go 5, 10, 20, 40, 80 ms and then 100 ms each, so 3000 ms of patience means
        // roughly 35 tries.
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

}  // namespace

int lockWithPatience(int fd, std::chrono::milliseconds patience) {
    return withPatience([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }, patience);
}

int lockFileWithPatience(int fd, std::chrono::milliseconds patience) {
    return withPatience(
        [fd] {
            // Zeroed l_start and l_len cover the whole file from its start, however long it grows.
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            return ::fcntl(fd, F_OFD_SETLK, &whole);
        },
        patience);
}

LockedFile lockNamedFile(int folder, const std::string& name, int flags, std::chrono::milliseconds patience,
                         int attempts) {
    LockedFile locked;
    // With `attempts` of zero or less the loop never runs and the result is `moved` with ESTALE.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        struct stat named {};
        // Looked at before it is opened: a pipe or device is never opened.
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            locked.outcome = LockOutcome::openFailed;
            locked.error = errno;
            return locked;
        }
        if (!S_ISREG(named.st_mode)) {
            locked.outcome = LockOutcome::notAFile;
            // A link is seen as itself here (AT_SYMLINK_NOFOLLOW), so it lands in notAFile with
            // error 0, as pipes and devices do.
            locked.error = S_ISDIR(named.st_mode) ? EISDIR : 0;
            return locked;
        }
        locked.fd = FileDescriptor(
            ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!locked.fd) {
            locked.outcome = LockOutcome::openFailed;
            locked.error = errno;
            return locked;
        }
        if (const int code = lockWithPatience(locked.fd.get(), patience)) {
            locked.fd = FileDescriptor();
            // Only the timeout is reported as busy; any other lock error is reported as openFailed
            // with its code.
            locked.outcome = code == EWOULDBLOCK ? LockOutcome::busy : LockOutcome::openFailed;
            locked.error = code;
            return locked;
        }
        // Still the file the name leads to, now that no one else writes it?
        if (::fstat(locked.fd.get(), &locked.status) == 0 &&
            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, locked.status)) {
            locked.outcome = LockOutcome::locked;
            locked.error = 0;
            return locked;
        }
        // Closing the only descriptor releases its flock before the name is opened and locked
        // again.
        locked.fd = FileDescriptor();
    }
    locked.fd = FileDescriptor();
    locked.outcome = LockOutcome::moved;
    locked.error = ESTALE;
    return locked;
}

}  // namespace sys
