#include "app/shell/tbFileAttributes.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <unistd.h>

bool tbGiveOwnerAndGroup(const struct stat& old, int to) {
    struct stat now;
    if (::fstat(to, &now) != 0) return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
    return ::fchown(to, old.st_uid, old.st_gid) == 0;
}

bool tbGivePermissionsAndAttributes(int from, const struct stat& old, int to) {
    // The special bits first: an ACL carries only the permission bits.
    if (::fchmod(to, old.st_mode & 07777) != 0) return false;
    return perm_copy_fd("", from, "", to, nullptr) == 0 &&
           attr_copy_fd("", from, "", to, nullptr, nullptr) == 0;
}
