#include "app/shell/tbFileAttributes.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <sys/acl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

bool tbGiveOwnerAndGroup(const struct stat& old, int to) {
    struct stat now;
    if (::fstat(to, &now) != 0) return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
    return ::fchown(to, old.st_uid, old.st_gid) == 0;
}

bool tbGivePermissionsAndAttributes(int from, const struct stat& old, int to) {
    // A file never takes a set-ID or sticky bit: the new bytes are the
    // writer's, and such a bit would run them with the rights of whoever
    // set it on the old file. A folder keeps its setgid bit, which gives
    // what is made in it the folder's group. The special bits first: an
    // ACL carries only the permission bits.
    const mode_t kept = S_ISDIR(old.st_mode) ? 07777 : 0777;
    if (::fchmod(to, old.st_mode & kept) != 0) return false;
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

// Takes from the entries what a create with `mode` masks, as the kernel
// does (0666: execute): the owner's, the mask's (the group's when there is
// no mask) and the others'.
bool maskedForCreate(acl_t acl, mode_t mode) {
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
        const int shift = tag == ACL_USER_OBJ ? 6 : tag == ACL_OTHER ? 0 : 3;
        const bool masked = tag == ACL_USER_OBJ || tag == ACL_OTHER || tag == ACL_MASK ||
                            (tag == ACL_GROUP_OBJ && !hasMask);
        if (!masked) continue;
        for (const acl_perm_t permission : {ACL_READ, ACL_WRITE, ACL_EXECUTE}) {
            const mode_t bit = (permission == ACL_READ ? 4 : permission == ACL_WRITE ? 2 : 1) << shift;
            if (!(mode & bit) && acl_delete_perm(permissions, permission) != 0) return false;
        }
    }
    return true;
}

std::string pathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

bool tbGiveCopyPermissions(int from, const struct stat& file, int to) {
    mode_t mode = file.st_mode & 0777 & ~currentUmask();
    if (::fchown(to, uid_t(-1), file.st_gid) != 0) mode &= ~mode_t(070);
    // The ACL first, then the bits: under an ACL the group's bits are its
    // mask, which the umask (and a group not given) narrows too.
    if (perm_copy_fd("", from, "", to, nullptr) != 0) return false;
    return ::fchmod(to, mode) == 0;
}

bool tbGiveNewPermissions(int folder, int to, mode_t mode) {
    acl_t defaults = acl_get_file(pathOf(folder).c_str(), ACL_TYPE_DEFAULT);
    if (defaults && acl_entries(defaults) > 0) {
        const bool given = maskedForCreate(defaults, mode) && acl_set_fd(to, defaults) == 0;
        acl_free(defaults);
        return given;
    }
    if (defaults) acl_free(defaults);
    // A setgid bit the kernel gave a folder made in a setgid folder stays.
    struct stat now;
    if (::fstat(to, &now) != 0) return false;
    return ::fchmod(to, (mode & ~currentUmask()) | (S_ISDIR(now.st_mode) ? now.st_mode & S_ISGID : 0)) == 0;
}

bool tbGiveNewFilePermissions(int folder, int to) { return tbGiveNewPermissions(folder, to, 0666); }

bool tbGiveDefaultAcl(int from, int to) {
    acl_t defaults = acl_get_file(pathOf(from).c_str(), ACL_TYPE_DEFAULT);
    if (!defaults) return errno == ENOTSUP || errno == ENOSYS;
    const bool given = acl_entries(defaults) > 0 ? acl_set_file(pathOf(to).c_str(), ACL_TYPE_DEFAULT, defaults) == 0
                                                 : acl_delete_def_file(pathOf(to).c_str()) == 0;
    acl_free(defaults);
    return given;
}

bool tbGiveWhatAFolderGives(const struct stat& status, int folder, int to) {
    const bool setgid = status.st_mode & S_ISGID;
    const gid_t group = setgid ? status.st_gid : ::getegid();
    struct stat now;
    if (::fstat(to, &now) != 0) return false;
    if (now.st_gid != group && ::fchown(to, uid_t(-1), group) != 0) return false;
    const mode_t mode = (now.st_mode & 0777) | (setgid ? S_ISGID : 0);
    if ((now.st_mode & 07777) != mode && ::fchmod(to, mode) != 0) return false;
    return tbGiveDefaultAcl(folder, to);
}
