// What a save of a path changes, found by the editor's one path walk
// (platform/sys/pathWalk.h) and held by its one lock
// (platform/sys/fileLock.h); the writer (tbAtomicSave.h) then works in the
// folder the file really lives in, by its name there, never through a link.
//
// - Every symbolic link on the way, in the folder part, at the last name
//   and along a chain, is followed only when the saver or root made it,
//   whatever the machine's fs.protected_symlinks says, in every folder:
//   another user's link (in /tmp, a shared drop or project folder, or her
//   own folder) is never followed, as that user could otherwise make the
//   saver overwrite, or create, any file of the saver's.
// - A name that leads nowhere (a dangling link) names the file to make: in
//   the folder the walk reached, under the name it reached.
// - Only a regular file is written: a folder, a pipe or a device at the name
//   is refused without ever being opened for writing.
// - The file must open for writing (O_WRONLY, not truncated): a file the
//   user may not write is refused, never replaced.
// - The file is locked (flock) without blocking the window: a file another
//   program holds for a few seconds is refused as busy; the lock is checked
//   to be on the file the name still leads to, and the file's status is
//   the one taken after the lock.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/pathWalk.h"

// Why a target may not be saved.
enum class tbSaveRefusal {
    none,
    folder,       // the folder the path names cannot be reached
    foreignLink,  // a link another user made, on the way
    notAFile,     // a folder, pipe, device or socket is at the name
    notWritable,  // the file there does not open for writing
    busy,         // another program holds the file's lock (or keeps replacing it)
    unreachable,  // what the name leads to cannot be opened (a loop, a folder not searchable)
};

struct tbSaveTarget {
    tbSaveRefusal refusal = tbSaveRefusal::none;
    int code = 0;  // the errno code of the refusal (0 for notAFile)
    // The file, open for writing, not truncated and locked; closed when
    // nothing is at the name (the save makes a new file there).
    sys::FileDescriptor file;
    struct stat old {};  // its status, taken after the lock
    // The folder the file really lives in (O_PATH) and its name there.
    sys::FileDescriptor folder;
    std::string name;
    // Its real path (the one given when no link leads elsewhere).
    std::string path;
};

// Opens and locks what a save of `path` changes, by the rules above.
tbSaveTarget tbOpenSaveTarget(const std::string& path);

// The file a save of `path` would change, for the question before it: ""
// when nothing is there to replace (no file at the name, a link that leads
// nowhere, another user's link in the folder part, which the save refuses);
// the path itself for a file reached through no link, or another user's
// link at the name; else the file a link on the way really leads to.
std::string tbFileASaveChanges(const std::string& path);
