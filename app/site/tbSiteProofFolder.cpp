/*
 * Removes a file of a site folder only after moving it into a fresh private proof folder and
 * checking it there. `make` creates that folder on first use, checks it and records its stamp in
 * the book before anything moves in. `removeIfProven` moves the file in, unlinks it when the proof
 * holds, and otherwise moves it back. The destructor removes the folder and forgets its stamp once
 * the folder is empty. At a later start, `tbPutBackProofFolders` empties stamped proof folders
 * left by a kill back into their holder. Each filesystem step is preceded by `tbExportStep`.
 */
#include "app/site/tbSiteProofFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/site/tbSiteExportFolders.h"
#include "platform/sys/folderEntries.h"
#include "platform/sys/pathWalk.h"
#include "platform/sys/renames.h"
#include "platform/sys/subfolders.h"

namespace {

// rfind with position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// Moves the entries of the open proof folder `proof` back to `holder`,
// never over anything there.
void moveBack(int proof, int holder) {
    for (const std::string& entry : sys::folderEntries(proof)) {
        tbExportStep();
        // An entry whose name is taken in `holder` stays in the proof folder; the rmdir that
        // follows then fails, and the stamp is kept.
        sys::renameNoReplace(proof, entry, holder, entry);
    }
}

}  // namespace

tbSiteProofFolder::~tbSiteProofFolder() {
    if (!m_folder) return;
    m_folder = sys::FileDescriptor();
    tbExportStep();
    // The stamp is forgotten only when rmdir succeeds, which needs an empty folder; a folder still
    // holding an `inside` file keeps its stamp for the next start.
    if (::unlinkat(m_holder, m_name.c_str(), AT_REMOVEDIR) == 0 && m_stamp) m_book.forget(*m_stamp);
}

bool tbSiteProofFolder::make() {
    // Made at most once; every later call reuses the open folder.
    if (m_folder) return true;
    const std::string name = kProofFolderPrefix + sys::newStampId();
    tbExportStep();
    // mkdirat fails on a name that already exists, so a folder someone else made at this name is
    // never taken over.
    if (::mkdirat(m_holder, name.c_str(), 0700) != 0) return false;
    sys::FileDescriptor folder = sys::openSubfolder(m_holder, name);
    struct stat made;
    // Still the folder just made, the user's own and closed to all others.
    if (!folder || ::fstat(folder.get(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != ::geteuid() ||
        (made.st_mode & 077) != 0) {
        if (folder) ::unlinkat(m_holder, name.c_str(), AT_REMOVEDIR);
        return false;
    }
    // The stamp ties the open folder to its holder, its name and its full path.
    std::optional<sys::Stamp> stamp = sys::stampOf(kStampProof, sys::newStampId(), m_holder, name, folder.get(),
                                                   nullptr, sys::pathOfOpened(m_holder) + "/" + name);
    tbExportStep();
    // The members are set only after the stamp is recorded, so a failure leaves no folder behind
    // and a later call tries again.
    if (!stamp || m_book.record(*stamp, true) != 0) {
        ::unlinkat(m_holder, name.c_str(), AT_REMOVEDIR);
        return false;
    }
    m_name = name;
    m_folder = std::move(folder);
    m_stamp = std::move(stamp);
    return true;
}

tbSiteProofFolder::Outcome tbSiteProofFolder::removeIfProven(const std::string& name,
                                                             const Proof& proven) {
    // Without a proof folder the file is never moved: it is kept at its name.
    if (!make()) return Outcome::kept;
    tbExportStep();
    // A failed rename leaves the file where it was.
    if (::renameat(m_holder, name.c_str(), m_folder.get(), name.c_str()) != 0) return Outcome::kept;
    // Out of everyone else's reach now: what is checked is what goes.
    if (proven(m_folder.get(), name)) {
        tbExportStep();
        // A failed unlink falls through and moves the file back.
        if (::unlinkat(m_folder.get(), name.c_str(), 0) == 0) return Outcome::removed;
    }
    tbExportStep();
    // When the name was taken meanwhile, the file stays inside, and the folder and its stamp stay
    // with it.
    return sys::renameNoReplace(m_folder.get(), name, m_holder, name) == 0 ? Outcome::kept : Outcome::inside;
}

bool tbIsProofFolder(const sys::StampBook& book, int holder, const std::string& name) {
    // Both the prefix and this user's stamp are needed: an unstamped folder with a similar name is
    // not treated as a proof folder.
    return startsWith(name, kProofFolderPrefix) && book.find(holder, name, kStampProof).has_value();
}

void tbPutBackProofFolders(const sys::StampBook& book, int holder) {
    for (const std::string& name : sys::folderEntries(holder)) {
        if (!startsWith(name, kProofFolderPrefix)) continue;
        const std::optional<sys::Stamp> stamp = book.find(holder, name, kStampProof);
        if (!stamp) {
            // Made, but cut short before its stamp: an empty folder of the
            // user's own goes (rmdir takes none that holds anything).
            struct stat status;
            // AT_SYMLINK_NOFOLLOW makes a link with a proof folder's name read as a link, not a
            // folder, so it is left alone.
            if (::fstatat(holder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode) &&
                status.st_uid == ::geteuid())
                ::unlinkat(holder, name.c_str(), AT_REMOVEDIR);
            continue;
        }
        // When the folder cannot be opened, nothing is moved; the rmdir below then fails on the
        // non-empty folder and the stamp stays.
        if (const sys::FileDescriptor proof = sys::openSubfolder(holder, name)) moveBack(proof.get(), holder);
        tbExportStep();
        if (::unlinkat(holder, name.c_str(), AT_REMOVEDIR) == 0) book.forget(*stamp);
    }
}
