/*
 * Empties a folder depth-first, sparing entries a filter keeps; subfolders are opened without
 * following a link at their name, so removal stays inside the tree.
 */
#include "platform/sys/subfolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/folderEntries.h"

namespace sys {

FileDescriptor openSubfolder(int parent, const std::string& name) {
    return FileDescriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool removeTree(int folder, const std::function<void()>& beforeRemoval,
                const std::function<bool(const struct stat&)>& keep) {
    // beforeRemoval runs before every unlink, a subfolder's own included.
    const auto remove = [&](const std::string& name, int flags) {
        if (beforeRemoval) beforeRemoval();
        return ::unlinkat(folder, name.c_str(), flags) == 0;
    };
    bool empty = true;
    for (const std::string& entry : folderEntries(folder)) {
        struct stat status;
        // An entry whose status cannot be read is skipped and still leaves the result true.
        if (::fstatat(folder, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (keep && keep(status)) {
            empty = false;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            const FileDescriptor inner = openSubfolder(folder, entry);
            // A subfolder is unlinked only once its own tree came out empty; `folder` itself is
            // never removed.
            if (inner && removeTree(inner.get(), beforeRemoval, keep) && remove(entry, AT_REMOVEDIR)) continue;
        } else if (remove(entry, 0)) {
            continue;
        }
        empty = false;
    }
    return empty;
}

}  // namespace sys
