// Folders reached beneath an open folder, never through a link: the one
// place the file writers open a folder by its name in another and remove a
// folder with everything in it (the site export's hidden folders, and the
// recovery that removes them after a crash).
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/sys/fileDescriptor.h"

namespace sys {

// The folder `name` in the open folder `parent`, open for reading (O_NOFOLLOW:
// a link at the name fails with ELOOP or ENOTDIR); not open, with errno
// set, otherwise.
FileDescriptor openSubfolder(int parent, const std::string& name);

// Removes everything in the open folder `folder`, folders and all, none
// followed through a link; `beforeRemoval` (when given) is called before
// each entry is removed, and an entry that `keep` (when given) says of its
// status is to stay stays. False when anything is left in it.
bool removeTree(int folder, const std::function<void()>& beforeRemoval = {},
                const std::function<bool(const struct stat&)>& keep = {});

}  // namespace sys
