// The lock a file writer holds on the file it changes (flock, exclusive),
// taken so that no other program can freeze the caller and so that the
// lock is on the file the name still leads to.
//
// - The lock is asked for without blocking and asked again for a bounded
//   time (a few seconds); a file another program holds all that time is
//   refused as busy ("another program is using the file"), never waited
//   for without a limit.
// - Another program that held the lock may have put a new file in the old
//   one's place meanwhile (a save by rename): after the lock the name is
//   looked at again (fstatat, no link followed) and compared with the
//   locked descriptor (fstat); when they differ the name is opened and
//   locked anew, a bounded number of times.
// - The file's status is the one taken after the lock: its size and links
//   are those no one else changes while the lock is held.
// - Only a regular file is opened: a pipe or device at the name is refused
//   before it is opened, and the name is never followed if it is a link
//   (O_NOFOLLOW); the caller finds the real folder and name with the path
//   walk (pathWalk.h).
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/fileIdentity.h"

namespace sys {

inline constexpr std::chrono::milliseconds kLockPatience{3000};
inline constexpr int kLockAttempts = 5;

enum class LockOutcome {
    locked,      // `fd` is open and locked, `status` taken after the lock
    openFailed,  // the name could not be opened with the flags (`error`)
    notAFile,    // a folder, pipe, device or link is at the name
    busy,        // another program held the lock all the time allowed
    moved,       // the name kept leading to another file than the one locked
};

struct LockedFile {
    LockOutcome outcome = LockOutcome::openFailed;
    int error = 0;  // the errno code (EWOULDBLOCK when busy, ESTALE when moved)
    FileDescriptor fd;
    struct stat status {};
};

// Opens `name` in the open folder `folder` with open(2)'s `flags`
// (O_NOFOLLOW, O_NONBLOCK, O_NOCTTY and O_CLOEXEC are added) and locks it
// by the rules above.
LockedFile lockNamedFile(int folder, const std::string& name, int flags,
                         std::chrono::milliseconds patience = kLockPatience, int attempts = kLockAttempts);

// Locks the open file `fd` (flock LOCK_EX) without blocking, asking again
// for up to `patience`: 0, EWOULDBLOCK when another holds it all that time,
// or the errno code of another failure.
int lockWithPatience(int fd, std::chrono::milliseconds patience = kLockPatience);

// The same with a write lock on the whole file held by its open file
// description (fcntl F_OFD_SETLK), for a lock file of its own (`fd` open
// for writing): unlike flock it holds between machines on a network file
// system, and the kernel drops it when the last descriptor goes, as when
// the process dies.
int lockFileWithPatience(int fd, std::chrono::milliseconds patience = kLockPatience);

}  // namespace sys
