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
#include "platform/sys/placeholders.h"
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
// exchange stamped files the site still holds), and those of the builder's
// files moved into a new site that is the site now.
void forgetStale(const sys::StampBook& book, int parent, const struct stat& parentStatus, const std::string& site) {
    for (const char* kind : {kStampNewSite, kStampEarlierSite})
        for (const sys::Stamp& stamp : book.all(kind)) {
            struct stat there;
            if (stamp.folderDevice == parentStatus.st_dev && stamp.folderInode == parentStatus.st_ino &&
                std::filesystem::path(stamp.targetPath).filename() == site &&
                ::fstatat(parent, stamp.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
                book.forget(stamp);
        }
    const sys::FileDescriptor folder = sys::openSubfolder(parent, site);
    if (!folder) return;
    std::vector<struct stat> levels(1);
    if (::fstat(folder.get(), &levels[0]) != 0) return;
    for (const char* pictures : kSitePictureFolders) {
        const sys::FileDescriptor inner = sys::openSubfolder(folder.get(), pictures);
        struct stat status;
        if (inner && ::fstat(inner.get(), &status) == 0) levels.push_back(status);
    }
    for (const char* kind : {kStampReplaced, kStampMovedIn})
        for (const sys::Stamp& stamp : book.all(kind))
            if (std::any_of(levels.begin(), levels.end(), [&](const struct stat& level) {
                    return stamp.folderDevice == level.st_dev && stamp.folderInode == level.st_ino;
                }))
                book.forget(stamp);
}

// What a folder left alone holds, and what the user may do with it.
std::string whatToDoWith(int parent, const std::string& name) {
    const sys::FileDescriptor folder = sys::openSubfolder(parent, name);
    const std::vector<std::string> held = folder ? sys::folderEntries(folder.get()) : std::vector<std::string>();
    if (held.empty()) return "It holds nothing; remove it.";
    constexpr size_t kNamed = 8;
    std::string text = "It holds ";
    for (size_t i = 0; i < held.size() && i < kNamed; ++i) text += (i ? ", " : "") + held[i];
    if (held.size() > kNamed) text += " and " + std::to_string(held.size() - kNamed) + " more";
    return text + ". Nothing proves it an export's own: move what you want to keep out of it, then remove it.";
}

// Whether the folder open as `site` is the new folder of an export (by its
// stamp, by identity) that took its place in the folder `parent`.
bool isNewSite(const sys::StampBook& book, const struct stat& parent, int site) {
    struct stat status;
    if (::fstat(site, &status) != 0) return false;
    const std::vector<sys::Stamp> built = book.all(kStampNewSite);
    return std::any_of(built.begin(), built.end(), [&](const sys::Stamp& stamp) {
        return stamp.folderDevice == parent.st_dev && stamp.folderInode == parent.st_ino &&
               stamp.device == status.st_dev && stamp.inode == status.st_ino;
    });
}

// A new site in its place, cut short before it had all the earlier site
// folder's attributes: it takes them now. The earlier folder's stamp keeps
// the owner, group and mode the site had, so they are given whatever step
// the kill came at (the export closes the earlier folder only once they
// are given, and then stamps it again without them); the rest is still the
// earlier folder's own. A stamp of an earlier version keeps none: the site
// then takes them only while it is still as the export built it.
void finishPlaced(int parent, const sys::Stamp& earlier, int site) {
    const sys::FileDescriptor from = sys::openSubfolder(parent, earlier.name);
    struct stat built, old;
    if (!from || ::fstat(site, &built) != 0 || ::fstat(from.get(), &old) != 0) return;
    if (tbFolderAttributesFromText(earlier.outcome, old) ||
        (earlier.outcome.empty() && built.st_uid == ::geteuid() && (built.st_mode & 0777) == 0700))
        tbGiveEarlierAttributes(from.get(), old, site);
}

}  // namespace

tbExportRecovery tbRecoverSiteFolders(const sys::StampBook& book, int parent, const std::string& parentPath) {
    tbExportRecovery found;
    struct stat parentStatus;
    if (!book.isOpen() || ::fstat(parent, &parentStatus) != 0) return found;
    const auto leftAlone = [&](const std::string& name) {
        found.leftAlone.push_back("A folder named like an export's own was left alone: " + parentPath + "/" + name +
                                  "\n" + whatToDoWith(parent, name));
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
            // Another user's (a teammate's export beside a shared site) is
            // that user's to put right.
            if (status.st_uid != ::geteuid()) continue;
            // Held by an export under way (a teammate's, which hid the
            // shared site folder the user owns): that export deals with it.
            if (tbFolderHeld(parent, name)) {
                found.leftAlone.push_back("Another export of a site in " + parentPath + " is under way and keeps " +
                                          parentPath + "/" + name + " beside it until it ends; it was left alone.");
                continue;
            }
            // Made, but cut short before its stamp, or the empty folder a
            // rename without flags was renaming onto (its stamp settled with
            // it): an empty folder of the user's own at a name of the
            // export's goes (rmdir takes none that holds anything).
            if (S_ISDIR(status.st_mode) &&
                (sys::removePlaceholder(book, parent, name) || ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0))
                continue;
            leftAlone(name);
            continue;
        }
        // A hidden site folder kept and told of: the builder's to deal
        // with, no exchange under way.
        if (stamp->outcome == kKeptBesideSite) continue;
        // An earlier site folder keeps the site folder's own owner and mode
        // (another user's, one the group may write): its stamp proves it by
        // identity, and recovery only gives it its name back, takes the
        // export's own files out of it or moves the builder's into the site.
        const bool own = isNew ? tbIsOwnHiddenFolder(status) : S_ISDIR(status.st_mode);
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
        // A new site is being put in place when the earlier one lies aside,
        // or when its stamp says it is whole and about to take the name (a
        // first export).
        const auto whole = std::find_if(left.newSites.begin(), left.newSites.end(), [&](const sys::Stamp& built) {
            return !left.earlierSites.empty() || built.outcome == kNewSiteWhole;
        });
        const bool placing = whole != left.newSites.end() || !left.earlierSites.empty();
        // A kill inside a rename on a file system without rename flags
        // (renames.h) can leave at the site's name the empty folder it was
        // renaming onto: where its stamp proves it (placeholders.h), the
        // name is as free. An empty folder the builder made there is the
        // builder's, and stays.
        if (placing) sys::removePlaceholder(book, parent, site);
        if (placing && ::fstatat(parent, site.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
            // Cut short between the two renames, or inside the one: the new
            // site is whole (the first rename waits for it, or its stamp
            // says so), so it takes the site's name.
            if (whole != left.newSites.end() &&
                sys::renameNoReplace(parent, whole->name, parent, site, &book) == 0) {
                found.putRight.push_back("An export into " + shown +
                                         " that was interrupted was finished: the new site is in place.");
                left.newSites.erase(whole);
            } else if (!left.earlierSites.empty() &&
                       sys::renameNoReplace(parent, left.earlierSites[0].name, parent, site, &book) == 0) {
                found.putRight.push_back("An export into " + shown +
                                         " that was interrupted was undone: the earlier site is back in place.");
                left.earlierSites.erase(left.earlierSites.begin());
            }
            sys::flushFolder(parent);
        } else if (whole != left.newSites.end()) {
            // Something not the export's stands at the site's name (a folder
            // the builder made there since): it is not replaced, and the
            // whole new site stays beside it, told of this once.
            sys::Stamp kept = *whole;
            kept.outcome = kKeptBesideSite;
            book.rewrite(kept);
            found.leftAlone.push_back("An export into " + shown +
                                      " that was interrupted could not be finished: something that is not the "
                                      "export's stands at that name, and stays. The new site is kept as " +
                                      parentPath + "/" + whole->name +
                                      "; export again, or move what you want of it into the site folder, then "
                                      "remove it.");
            left.newSites.erase(whole);
        }
        for (const sys::Stamp& built : left.newSites)
            if (!tbRemoveNewSite(book, parent, built.name, site)) leftAlone(built.name);
        const sys::FileDescriptor now = sys::openSubfolder(parent, site);
        const std::vector<sys::Stamp> replaced = book.all(kStampReplaced);
        // A site that is provably an export's new folder was cut short after
        // taking its place: it is finished as the export would have (the
        // earlier site's attributes, the builder's folders moved over).
        const bool placed = now && isNewSite(book, parentStatus, now.get());
        for (const sys::Stamp& earlier : left.earlierSites) {
            if (placed) finishPlaced(parent, earlier, now.get());
            const std::vector<std::string> kept =
                tbEmptyEarlierSite(book, replaced, parent, earlier.name, now.get(), placed,
                                   [](const std::string&, const struct stat&) { return false; });
            if (kept.empty()) continue;
            std::string line = "The earlier site folder of " + shown + " is kept as " + parentPath + "/" +
                               earlier.name + ", as it still holds:";
            for (const std::string& name : kept) line += "\n" + name;
            line += "\n" + tbKeptEarlierAdvice();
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
