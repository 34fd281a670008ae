#include "app/site/tbInterruptedExports.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "app/shell/tbKeptBytes.h"
#include "app/site/tbSiteExportFolders.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/sys/flush.h"
#include "platform/sys/folderEntries.h"
#include "platform/sys/renames.h"
#include "platform/sys/subfolders.h"

namespace {

bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// The hidden folders one site's exports left beside it.
struct Leftovers {
    std::vector<sys::Stamp> newSites, earlierSites;
};

// Forgets the stamps of `site` whose files are gone: the hidden folders'
// and the replaced files' of its folder (an export cut short before its
// exchange stamped files the site still holds).
void forgetStale(const sys::StampBook& book, int parent, const struct stat& parentStatus, const std::string& site) {
    for (const char* kind : {kStampNewSite, kStampEarlierSite})
        for (const sys::Stamp& stamp : book.all(kind)) {
            struct stat there;
            if (stamp.folderDevice == parentStatus.st_dev && stamp.folderInode == parentStatus.st_ino &&
                std::filesystem::path(stamp.targetPath).filename() == site &&
                ::fstatat(parent, stamp.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
                book.forget(stamp.id);
        }
    const sys::FileDescriptor folder = sys::openSubfolder(parent, site);
    if (!folder) return;
    std::vector<struct stat> levels(1);
    if (::fstat(folder.get(), &levels[0]) != 0) return;
    for (const char* pictures : {"high", "medium"}) {
        const sys::FileDescriptor inner = sys::openSubfolder(folder.get(), pictures);
        struct stat status;
        if (inner && ::fstat(inner.get(), &status) == 0) levels.push_back(status);
    }
    for (const sys::Stamp& stamp : book.all(kStampReplaced))
        if (std::any_of(levels.begin(), levels.end(), [&](const struct stat& level) {
                return stamp.folderDevice == level.st_dev && stamp.folderInode == level.st_ino;
            }))
            book.forget(stamp.id);
}

}  // namespace

tbExportRecovery tbRecoverSiteFolders(const sys::StampBook& book, int parent, const std::string& parentPath) {
    tbExportRecovery found;
    struct stat parentStatus;
    if (!book.isOpen() || ::fstat(parent, &parentStatus) != 0) return found;
    const auto leftAlone = [&](const std::string& name) {
        found.leftAlone.push_back("A folder named like an export's own was left alone: " + parentPath + "/" + name);
    };
    std::map<std::string, Leftovers> sites;
    for (const std::string& name : sys::folderEntries(parent)) {
        if (!startsWith(name, kNewSitePrefix) && !startsWith(name, kEarlierSitePrefix)) continue;
        struct stat status;
        if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::optional<sys::Stamp> stamp = book.find(parent, name, kStampNewSite);
        const bool isNew = stamp.has_value();
        if (!isNew) stamp = book.find(parent, name, kStampEarlierSite);
        if (!stamp) {
            // Made, but cut short before its stamp: an empty folder of the
            // user's own goes (rmdir takes none that holds anything).
            if (S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
                ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
                continue;
            leftAlone(name);
            continue;
        }
        // An earlier site folder keeps the site's own mode, which may let the
        // group write: recovery only gives it its name back or takes the
        // export's own files out of it, so the user's own is enough.
        const bool own = isNew ? tbIsOwnHiddenFolder(status)
                               : S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
        if (!own) {
            leftAlone(name);
            continue;
        }
        Leftovers& site = sites[std::filesystem::path(stamp->targetPath).filename().string()];
        (isNew ? site.newSites : site.earlierSites).push_back(*stamp);
    }
    for (auto& [site, left] : sites) {
        int busy = 0;
        const sys::FileDescriptor lock = tbLockSiteExport(book, parentStatus, site, {}, busy);
        if (!lock) continue;
        const std::string shown = parentPath + "/" + site;
        struct stat there;
        if (!left.earlierSites.empty() && ::fstatat(parent, site.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
            // Cut short between the two renames: the new site is whole (the
            // first rename waits for it), so it takes the site's name.
            if (!left.newSites.empty() && sys::renameNoReplace(parent, left.newSites[0].name, parent, site) == 0) {
                found.putRight.push_back("An export into " + shown +
                                         " that was interrupted was finished: the new site is in place.");
                left.newSites.erase(left.newSites.begin());
            } else if (sys::renameNoReplace(parent, left.earlierSites[0].name, parent, site) == 0) {
                found.putRight.push_back("An export into " + shown +
                                         " that was interrupted was undone: the earlier site is back in place.");
                left.earlierSites.erase(left.earlierSites.begin());
            }
            sys::flushFolder(parent);
        }
        for (const sys::Stamp& built : left.newSites)
            if (!tbRemoveNewSite(parent, built.name)) leftAlone(built.name);
        const sys::FileDescriptor now = sys::openSubfolder(parent, site);
        const std::vector<sys::Stamp> replaced = book.all(kStampReplaced);
        for (const sys::Stamp& earlier : left.earlierSites) {
            const std::vector<std::string> kept = tbEmptyEarlierSite(book, replaced, parent, earlier.name, now.get(), false, {});
            if (kept.empty()) continue;
            std::string line = "The earlier site folder of " + shown + " is kept as " + parentPath + "/" +
                               earlier.name + ", as it still holds:";
            for (const std::string& name : kept) line += "\n" + name;
            found.leftAlone.push_back(line);
        }
        sys::flushFolder(parent);
        forgetStale(book, parent, parentStatus, site);
    }
    return found;
}

tbExportRecovery tbRecoverSiteFolders(const std::string& sitesFolder) {
    const sys::FileDescriptor parent(::open(sitesFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent) return {};
    // Only looked at: a start that finds nothing to put right makes no book.
    return tbRecoverSiteFolders(tbSaveStamps(sys::StampBookOpening::existing), parent.get(), sitesFolder);
}

std::string tbRecoveryText(const tbExportRecovery& recovery) {
    std::vector<std::string> told;
    for (const auto* lines : {&recovery.putRight, &recovery.leftAlone})
        for (const std::string& line : *lines)
            if (std::find(told.begin(), told.end(), line) == told.end()) told.push_back(line);
    std::string text;
    for (const std::string& line : told) text += (text.empty() ? "" : "\n\n") + line;
    return text;
}
