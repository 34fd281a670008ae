/*
 * Builds the replace question and finds, by one walk of the path from the working folder, the
 * folder a replace would really change. It can give that folder as a path for the question's text,
 * or as an O_PATH descriptor opened from the folder the walk reached.
 */
#include "app/shell/tbReplaceQuestion.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/sys/pathWalk.h"
#include "platform/ui/messageBox.h"

bool tbConfirmReplace(const std::string& path, const std::string& changed, const std::string& title,
                      wxWindow* parent) {
    // When `changed` equals `path`, no link leads elsewhere, and the shorter question is asked.
    if (changed == path) return ui::confirmed(path + " already exists.\nDo you want to replace it?", title, parent);
    return ui::confirmed(
        path + " already exists, as a link to " + changed + ".\nDo you want to replace " + changed + "?", title,
        parent);
}

std::string tbFolderAReplaceChanges(const std::string& path) {
    const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, path);
    if (walked.error != 0 || !walked.exists) return "";
    // A walk through a link gives the path it reached; if that reached path is empty, `path`
    // itself is given.
    return walked.throughLink && !walked.path.empty() ? walked.path : path;
}

sys::FileDescriptor tbOpenFolderAReplaceChanges(const std::string& path) {
    const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, path);
    // Another user's link anywhere on the way, or anything but a folder at the end, gives a closed
    // descriptor.
    if (walked.error != 0 || walked.foreignLink || !walked.exists || !S_ISDIR(walked.status.st_mode))
        return sys::FileDescriptor();
    // The name is opened relative to the folder the walk reached, with O_NOFOLLOW, so no link at
    // that name is followed now.
    return sys::FileDescriptor(
        ::openat(walked.folder.get(), walked.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}
