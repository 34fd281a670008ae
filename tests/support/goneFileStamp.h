// A stamp as a writer records one, of a file that is not there: the entry
// `name` of the folder with status `folder`, with inode 1 (no file of a
// test's folder has it). For filling a stamp book with stale stamps.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/sys/stamps.h"

namespace testsupport {

inline sys::Stamp goneFileStamp(const std::string& kind, const struct stat& folder, const std::string& name,
                                const std::string& targetPath) {
    sys::Stamp stamp;
    stamp.id = sys::newStampId();
    stamp.kind = kind;
    stamp.folderDevice = folder.st_dev;
    stamp.folderInode = folder.st_ino;
    stamp.name = name;
    stamp.device = folder.st_dev;
    stamp.inode = 1;
    stamp.targetPath = targetPath;
    return stamp;
}

}  // namespace testsupport
