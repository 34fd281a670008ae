/*
 * Breadth-first search beneath `top` for the folder with a given device and inode, holding one
 * listing open at a time: each queued path is reopened with openBeneath, with no links followed,
 * when its turn comes. Each folder taken from the queue spends one of foldersLeft and each entry
 * read spends one of entriesLeft in the caller's FolderSearch, so consecutive calls share one
 * budget.
 */
#include "platform/sys/folderSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sys/clock.h"
#include "platform/sys/pathWalk.h"

namespace sys {

FileDescriptor findFolderBeneath(int top, FolderSearch& search, ino_t passBy) {
    // Folders waiting to be looked in, by their path beneath `top` and
    // depth: opened again when their turn comes, so a wide tree holds no
    // descriptor per folder.
    std::deque<std::pair<std::string, int>> waiting{{".", 0}};
    while (!waiting.empty() && search.foldersLeft > 0 && search.entriesLeft > 0) {
        // An `until` of 0 sets no deadline.
        if (search.until && clockTicks() > search.until) {
            search.outOfTime = true;
            break;
        }
        const auto [relative, depth] = std::move(waiting.front());
        waiting.pop_front();
        --search.foldersLeft;
        FileDescriptor folder(
            openBeneath(top, relative, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC, 0, false));
        struct stat status {};
        if (!folder || ::fstat(folder.get(), &status) != 0) continue;
        if (status.st_dev == search.device && status.st_ino == search.inode) return folder;
        // A folder on another device (a mount), the passBy folder below the top, or one already at
        // `deepest` is checked for a match but not listed.
        if (status.st_dev != search.device || (status.st_ino == passBy && depth > 0) || depth >= search.deepest)
            continue;
        // The listing works on a duplicate so closedir closes the copy while `folder` still owns
        // its own descriptor.
        const int listed = ::dup(folder.get());
        DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
        if (!listing) {
            if (listed >= 0) ::close(listed);
            continue;
        }
        // No more is queued than may still be opened.
        for (const dirent* entry; search.entriesLeft > 0 && waiting.size() < search.foldersLeft &&
                                  (entry = ::readdir(listing));) {
            --search.entriesLeft;
            const std::string_view name = entry->d_name;
            // DT_UNKNOWN entries are queued as well because some file systems leave d_type unset;
            // O_DIRECTORY refuses a non-folder when it is opened.
            if (name == "." || name == ".." || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)) continue;
            waiting.emplace_back(relative == "." ? std::string(name) : relative + "/" + std::string(name), depth + 1);
        }
        ::closedir(listing);
    }
    return FileDescriptor();
}

}  // namespace sys
