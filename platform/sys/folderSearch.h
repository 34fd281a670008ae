// Finding a folder again by its identity (device and inode) once a name on
// its path has changed: a project's folder renamed, the folder above it
// renamed too, or the folder moved deeper. A breadth-first look beneath a
// folder that is still there, through folder descriptors: it follows no
// link, enters only folders this user may read, stays on the file system
// of the folder looked for (no mount is entered) and is bounded in how
// many folders it opens, how many entries it reads and how deep it goes,
// so a look costs a moment whatever the tree holds. What lies beyond those
// bounds is not found.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/sys/fileDescriptor.h"

namespace sys {

// One search, which may look beneath several folders in turn.
struct FolderSearch {
    dev_t device = 0;  // the folder looked for
    ino_t inode = 0;
    size_t foldersLeft = 0;  // folders it may still open, shared by its looks
    size_t entriesLeft = 0;  // entries it may still read in their listings
    int deepest = 0;         // how far beneath where a look starts it goes
    // The clock tick (sys::clockTicks) past which it opens no more folders
    // (0: none), and whether it stopped so, short of its bounds.
    int64_t until = 0;
    bool outOfTime = false;
};

// The folder `search` looks for, when it is the open folder `top` or lies
// beneath it, open for reading; the folder of inode `passBy` on the same
// device (one looked through already) is not entered. Not open when it was
// not found within the bounds, which the look spends, or in its time.
FileDescriptor findFolderBeneath(int top, FolderSearch& search, ino_t passBy = 0);

}  // namespace sys
