// The names the single-instance guard uses in a private folder (its lock
// file, its socket) and how whatever else holds one is cleared away.
//
// A name may hold what no start of ours made: another user's file or folder
// left while the folder was open to others, a link, a second name of some
// other file. Such a thing is removed, but only under the folder's own lock
// (an flock on the open folder, which only this user can open) and after a
// second look made under it: of two starts that both found a file not ours,
// the later one finds the earlier one's new lock file there and leaves it,
// so a start slowed between its look and its removal never takes the lock
// file from under the editor that just locked it. A folder that is not
// empty cannot be removed; the name then stays blocked and the caller uses
// another place.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>

namespace ui {

// The mode of the guard's files: the owner's alone, and sticky, which the
// cleaners of the runtime folder and of /tmp leave alone (a lock file
// removed under a running editor would let the next start take a second).
inline constexpr mode_t kGuardFileMode = S_ISVTX | 0600;

// How a start clears a name.
struct Clearing {
    // When the folder's lock must have been had (a process of ours holds it
    // for an instant; one that keeps it is waited for no longer).
    std::chrono::steady_clock::time_point deadline;
    // Runs when a name was found holding what must go, before the folder's
    // lock is taken: a test holds a start there to play a slowed one.
    std::function<void()> beforeClearing;
};

// Whether what `status` describes may stay at a name.
using MayStay = bool (*)(const struct stat& status);

// Removes what holds `name` in the open folder `folder` unless `mayStay`
// says it stays (a missing name is clear already). False when it cannot be
// removed or the folder's lock was not had in time; `*why` then says what
// holds the name and why it stays, naming it by `folderPath`.
bool clearName(int folder, const std::string& folderPath, const std::string& name, MayStay mayStay,
               const Clearing& clearing, std::string* why);

// Whether the file is a lock file this user made for the guard: a plain
// file, this user's, with no other name.
bool isOwnLockFile(const struct stat& status);
// Whether what holds a name is anything but a folder.
bool isNoFolder(const struct stat& status);

// The lock file `name` in `folder`, this user's own: whatever else holds the
// name is cleared first (see clearName), and is never opened. -1 when no
// own file can be had; `*why` then says why.
int openOwnLockFile(int folder, const std::string& folderPath, const std::string& name, const Clearing& clearing,
                    std::string* why);

}  // namespace ui
