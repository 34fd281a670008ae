#include "app/shell/tbFileAttributes.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <sys/acl.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

namespace {

// The umask, as /proc tells it without changing it.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return mode_t(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// Takes execute from the entries a create mode of 0666 masks, as the kernel
// does: the owner's, the mask's (the group's when there is no mask) and
// the others'.
bool maskedForNewFile(acl_t acl) {
    bool hasMask = false;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        if (acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK) hasMask = true;
    }
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permissions) != 0) return false;
        const bool masked = tag == ACL_USER_OBJ || tag == ACL_OTHER || tag == ACL_MASK ||
                            (tag == ACL_GROUP_OBJ && !hasMask);
        if (masked && acl_delete_perm(permissions, ACL_EXECUTE) != 0) return false;
    }
    return true;
}

}  // namespace

bool tbGiveNewFilePermissions(int folder, int to) {
    const std::string folderPath = "/proc/self/fd/" + std::to_string(folder);
    acl_t defaults = acl_get_file(folderPath.c_str(), ACL_TYPE_DEFAULT);
    if (defaults && acl_entries(defaults) > 0) {
        const bool given = maskedForNewFile(defaults) && acl_set_fd(to, defaults) == 0;
        acl_free(defaults);
        return given;
    }
    if (defaults) acl_free(defaults);
    return ::fchmod(to, 0666 & ~currentUmask()) == 0;
}
