// Whose the folders are that the editor writes in. It writes only into
// folders of its own user's (root's, for root): a folder another user owns,
// or one reached through a link another user made, is hers to fill; what
// the editor made there would be its user's files in her folder (root's,
// under sudo), and her links there would lead its writes wherever she
// pointed them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace sys {

struct ForeignFolder {
    std::string folder;        // as it was given
    uid_t owner = 0;           // the folder's owner, or the link's
    bool throughLink = false;  // reached only through a link `owner` made
};

// The first of `folders` (given outermost first, each inside the one
// before) that is there and is not the effective user's, by the one path
// walk (pathWalk.h). A folder that is missing, or that cannot be reached
// for another reason, is no one's: the editor makes it as its own, or
// tells why it cannot.
std::optional<ForeignFolder> firstForeignFolder(const std::vector<std::string>& folders);

}  // namespace sys
