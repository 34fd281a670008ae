/*
 * Walks each folder in the given order with the shared path walk and stops at the first that is
 * another user's link or exists with an owner other than the effective user. A link's owner comes
 * from lstat of the path the walk reported, uid_t(-1) when that fails.
 */
#include "platform/sys/folderOwners.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/pathWalk.h"

namespace sys {

std::optional<ForeignFolder> firstForeignFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const WalkedPath walked = walkPath(AT_FDCWD, folder);
        if (walked.foreignLink) {
            // The link the walk stopped at, by the path it reported.
            struct stat link {};
            const uid_t owner = ::lstat(walked.path.c_str(), &link) == 0 ? link.st_uid : uid_t(-1);
            return ForeignFolder{folder, owner, true};
        }
        if (walked.error != 0 || !walked.exists) continue;
        if (walked.status.st_uid != ::geteuid()) return ForeignFolder{folder, walked.status.st_uid, false};
    }
    return std::nullopt;
}

}  // namespace sys
