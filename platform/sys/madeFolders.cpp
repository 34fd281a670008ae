/*
 * Creates a path one prefix at a time: each prefix is walked with walkPath, a folder already there
 * is passed over, and a missing one is made by mkdirat in the folder the walk returned. Each
 * folder made is recorded with that folder's descriptor, its name, device and inode, which
 * removeAll later goes through in reverse order.
 */
#include "platform/sys/madeFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/pathWalk.h"

namespace sys {

int MadeFolders::make(const std::string& path, std::string& failedAt) {
    // For "/a//b" the prefixes are "/a" and then "/a//b"; runs of slashes are skipped when looking
    // for the next component.
    for (size_t end = path.find_first_not_of('/'); end != std::string::npos;) {
        end = path.find('/', end);
        const std::string at = path.substr(0, end);
        if (end != std::string::npos) end = path.find_first_not_of('/', end);
        WalkedPath walked = walkPath(AT_FDCWD, at);
        failedAt = at;
        // This is set on every step, so it reflects the last walk made.
        m_refusedLink = walked.refusedLink;
        if (walked.error != 0) return walked.error;
        if (walked.exists) {
            if (!S_ISDIR(walked.status.st_mode)) return ENOTDIR;
            continue;
        }
        const int folder = walked.folder.get();
        if (::mkdirat(folder, walked.name.c_str(), 0777) != 0) return errno;
        struct stat made;
        // The identity is read right after mkdirat so removeAll can tell this folder from one put
        // at the same name later.
        if (::fstatat(folder, walked.name.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0) return errno;
        m_made.push_back({std::move(walked.folder), walked.name, made.st_dev, made.st_ino});
    }
    failedAt.clear();
    return 0;
}

void MadeFolders::removeAll() {
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
        struct stat now;
        if (::fstatat(made->in.get(), made->name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == made->device && now.st_ino == made->inode)
            ::unlinkat(made->in.get(), made->name.c_str(), AT_REMOVEDIR);
    }
    m_made.clear();
}

}  // namespace sys
