// The folders a writer makes above the file or folder it is about to make
// (the site export makes `Flying sites` and any folder missing above it),
// and their removal again when the work fails, both through the folder
// above each one, never by a path walked again: a folder someone put at
// one of those names meanwhile is never removed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/refusalWords.h"

namespace sys {

class MadeFolders {
public:
    // Makes the folder at `path` and every folder missing above it, each
    // by mkdirat in the folder above it as the one path walk (pathWalk.h)
    // finds it. 0, or the errno code with `failedAt` the path of the folder
    // that could not be found or made (ENOTDIR: something not a folder is
    // at its name).
    int make(const std::string& path, std::string& failedAt);
    // After a `make` that failed at another user's link (EACCES): that link,
    // its owner and where it leads, for the user to be told; else empty.
    const RefusedLink& refusedLink() const { return m_refusedLink; }

    // Removes the folders made, innermost first, each only while it is the
    // very folder made and empty.
    void removeAll();

private:
    struct Made {
        FileDescriptor in;  // the folder it was made in (O_PATH)
        std::string name;
        dev_t device;
        ino_t inode;
    };
    std::vector<Made> m_made;
    RefusedLink m_refusedLink;
};

}  // namespace sys
