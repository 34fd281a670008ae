// Which file is which: a file is known by its device and inode while it is
// open or named, and a name is checked to still lead to the file a writer
// holds open (someone may have put another file at the name meanwhile).
// Identity says nothing of what a file holds: a decision about a file's
// bytes (is this the copy we made, does the file hold what we wrote) needs
// a stamp or the bytes themselves.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string>

namespace sys {

// Whether two statuses are of one file (device and inode).
inline bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// When a file was made, as its file system tells: its birth time (statx),
// or where it keeps none, its inode generation (FS_IOC_GETVERSION). Either
// tells a file made later at a removed file's device and inode (which ext4
// gives the next file made) from that file.
struct FileBirth {
    // "t<seconds>.<nanoseconds>" or "g<generation>"; "" when neither is told.
    std::string text;
    time_t time = 0;  // the birth time's seconds (0: not told)

    bool madeAfter(time_t when) const { return time > when; }
};

// The birth of the open file `fd` (open in any way).
FileBirth fileBirth(int fd);

// Whether `name` in the open folder `folder` (no link followed) is the open
// file `fd`.
bool nameLeadsTo(int folder, const std::string& name, int fd);

}  // namespace sys
