#include "platform/sys/folderOwners.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/pathWalk.h"

namespace sys {

std::optional<ForeignFolder> firstForeignFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const WalkedPath walked = walkPath(AT_FDCWD, folder);
        if (walked.foreignLink) return ForeignFolder{folder, walked.refusedLink.owner, walked.refusedLink};
        if (walked.error != 0 || !walked.exists) continue;
        if (walked.status.st_uid != ::geteuid()) return ForeignFolder{folder, walked.status.st_uid, {}};
    }
    return std::nullopt;
}

}  // namespace sys
