#include "platform/sys/renames.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace sys {

int renameNoReplace(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    return ::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int exchangeNames(int folderA, const std::string& a, int folderB, const std::string& b) {
    return ::renameat2(folderA, a.c_str(), folderB, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

bool exchangeUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace sys
