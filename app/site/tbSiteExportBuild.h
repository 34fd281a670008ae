// The new site folder an export builds beside the earlier one, and its
// taking the earlier one's place: the site folder is only ever the earlier
// export or the whole new one, so nothing in it is ever undone.
//
// - `open` finds the folder the site folder really lies in (the site
//   folder itself may be a link, onto another disk say: the user's own
//   choice, kept; another user's link anywhere on the way is refused),
//   locks the site for this export, and makes the new folder there
//   (tbSiteExportFolders.h), stamped before anything is written in it. A
//   folder at the site's name is the site's folder; only a link there
//   leading to a folder holding neither the site file of its name nor
//   nothing is not replaced. The earlier export's files are those this
//   user's own record of the site names, holding exactly the recorded
//   bytes at the recorded names (tbSiteRecordStore.h); this export writes
//   its own record, pending until its site is in place.
//   Before anything is made in it, the new folder gets what the earlier site
//   folder gives what is made inside it (its group and setgid bit, or the
//   user's group; its default ACL), so every file and folder the export
//   makes is what a plain create in the site folder makes; a first export's
//   is what a plain mkdir makes the site folder. Until it takes the site's
//   place only the user may enter it (mode 0700).
// - Every file is created through the new folder's descriptor (openat,
//   O_CREAT|O_EXCL|O_NOFOLLOW), never by a path, and flushed; an earlier
//   file it reads (the cube map kept as the backup) is opened beneath the
//   earlier site folder without following a link. A folder at a name the
//   export writes is in the way: the file is not written.
// - `putInPlace` gives each new file that replaces an earlier one that
//   file's owner, group, permissions (never a set-ID or sticky bit; a kept
//   copy no execute bit either), ACL and attributes, carries the builder's
//   own files of the earlier folder into the new one (a second name of the
//   same file, or where none can be made the file itself, its move stamped
//   first; what the earlier record proves the earlier export's goes with
//   it, and a builder's file at a name this export writes stays in the
//   earlier folder, which is then kept and named once), flushes it, and
//   exchanges the two folders' names in one step (where the file system
//   cannot, two renames: the earlier folder aside, the new one into its
//   place), having checked by identity that what it displaced is the folder
//   it read: another export's put there meanwhile is put back and nothing
//   is exported. In its place the new folder takes the earlier one's owner,
//   group, mode, access and default ACL and attributes (hidden, it stays
//   the user's own and closed to others, so a crash leaves it provably the
//   export's). Then the earlier folder is emptied of what this build
//   stamped as replaced (each file proven by its bytes where nothing can
//   change it, tbSiteProofFolder.h) and what it carried, the builder's folders and
//   whatever appeared in it since are moved over (the very same folders),
//   and it goes; what cannot be moved stays in it and is named.
// - A build that never took the site's place is removed when it goes, with
//   the folders `findParent` made above the site folder. Its stamps go with
//   what they stamp: only a hidden folder still at its stamped name keeps
//   its stamp, for the next start.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/site/tbSiteExportFolders.h"
#include "app/site/tbSiteExportRecord.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/sys/madeFolders.h"
#include "platform/sys/stamps.h"

class tbSaveCalls;
class tbSiteExportHash;

class tbSiteExportBuild {
public:
    // How long `open` waits for another export of the same site to end.
    static constexpr std::chrono::milliseconds kLockWait{5000};

    // `folder` is the site folder's path (it need not exist yet);
    // `askedFolder` the folder the replace question named, opened as it was
    // asked (-1: none), which must be the one at the name.
    explicit tbSiteExportBuild(std::string folder, int askedFolder = -1,
                               std::chrono::milliseconds lockWait = kLockWait);
    ~tbSiteExportBuild();
    tbSiteExportBuild(const tbSiteExportBuild&) = delete;
    tbSiteExportBuild& operator=(const tbSiteExportBuild&) = delete;

    // The site folder's folder, found (and made, with any folder missing
    // above it) and open: what recovery beside the export looks through.
    // False with the reason in `error`.
    bool findParent(std::string& error);
    int parent() const { return m_parent.get(); }
    const std::string& parentPath() const { return m_parentPath; }

    // Locks the site and makes the new folder, stamped in `book` (which
    // must outlive the build). False with the reason in `error`.
    bool open(const sys::StampBook& book, std::string& error);

    // Names are relative to the site folder: "x", "high/x" or "medium/x".
    // Each makes the new file `name`; false with the reason in `error`.
    // The file holds `pieces` one after the other (a picture's header and
    // its surfaces as the picture holds them, never copied into one).
    bool write(const std::string& name, const std::vector<std::string_view>& pieces, std::string& error);
    bool write(const std::string& name, std::string_view bytes, std::string& error) {
        return write(name, std::vector<std::string_view>{bytes}, error);
    }
    // A copy of the file at `source`, a path of the user's choosing; none is
    // made when it is the earlier site's own file of that name, which stays.
    // One chosen in the site folder is read as copyEarlier reads.
    bool copyIn(const std::string& source, const std::string& name, std::string& error);
    // A copy of the earlier site's file `from`, read without following any
    // link.
    bool copyEarlier(const std::string& from, const std::string& name, std::string& error);
    // The same, for a copy the export keeps of an earlier file (the cube
    // map's backup): data, never given an execute bit.
    bool keepEarlier(const std::string& from, const std::string& name, std::string& error);

    // Whether the earlier site folder has a file (no link) at `name`; and
    // anything at all.
    bool earlierHolds(const std::string& name) const;
    bool earlierHasEntry(const std::string& name) const {
        struct stat status;
        return earlierEntry(name, status);
    }
    // Whether the site folder will hold a file at `name`.
    bool willHold(const std::string& name) const { return m_written.count(name) || m_keptEarlier.count(name); }
    // A file the export could not write (or need not: the one chosen is
    // the site's own): the earlier site's of that name, when it has one,
    // stays in the new site instead (true).
    bool holdsEarlierInstead(const std::string& name);

    // Puts the new folder in the site folder's place (see above). False
    // with the reason in `error`: the site folder is then as it was.
    bool putInPlace(std::string& error);
    // After putInPlace: one line naming what the earlier folder still
    // holds and where it is kept ("" when it is gone).
    const std::string& leftBehind() const { return m_leftBehind; }

    // Whether a file could not be made or written for want of room (a full
    // disk, a quota), and whether this export replaces an earlier site,
    // which then stays whole beside the new one until it takes its place.
    bool ranOutOfRoom() const { return m_outOfRoom; }
    bool replacesEarlier() const { return m_earlier.isOpen(); }

private:
    // The site folder's real path (its stamps name the site by it).
    std::string sitePath() const { return m_parentPath + "/" + m_siteName; }
    // Whether the earlier site folder holds a site file of the site's name,
    // or nothing at all: a link at the site's name leading to anything else
    // leads to no flying site to replace.
    bool holdsASiteOrNothing() const;
    int holder(const std::string& name, std::string& leaf) const;
    int earlierHolder(const std::string& name, std::string& leaf) const;
    bool earlierEntry(const std::string& name, struct stat& status) const;
    // Where `path` lies under the earlier site folder ("wind.wav",
    // "sounds/wind.wav"); nothing when it lies elsewhere.
    std::optional<std::string> earlierNameOf(const std::string& path) const;
    // Makes the file `name`, fills it by `fill` (0 or the errno code; it
    // adds each piece it wrote to `hash`) and flushes it; a file not made
    // whole is removed.
    using Fill = std::function<int(tbSaveCalls& calls, const std::string& target, int fd, tbSiteExportHash& hash)>;
    bool makeWhole(const std::string& name, const Fill& fill, std::string& error);
    bool writeFrom(int in, const std::string& name, std::string& error);
    bool makeFile(const std::string& name, int& fd, std::string& error);
    // The site's name as the user gave it: the one its files take.
    std::string siteName() const;
    // Links the builder's own files of the earlier folder into the new one.
    void carry();
    // Carries the earlier file `fromLeaf` in the open folder `from` (its
    // status `entry`) to `toLeaf` in the new folder's `to` as `name`: a
    // second name where one can be made; else it stays where it is.
    void carryFile(int from, const std::string& fromLeaf, int to, const std::string& toLeaf, const std::string& name,
                   const struct stat& entry);
    // Finds the earlier export's files: those this user's record of the
    // site names that hold, at the name it gives, exactly the bytes it
    // gives (tbSiteRecordStore.h).
    void readEarlierRecord();
    // Whether `relative` is a file the earlier export wrote, as it left it.
    bool earlierExportWrote(const std::string& relative) const;
    // Writes this export's record of the files it wrote, as a pending one
    // until its site is in place.
    bool writeRecord(std::string& error);
    // The id of this build's new folder, which names its pending record.
    std::string buildId() const { return m_newName.substr(sizeof kNewSitePrefix - 1); }
    // Records the stamp of `fd`, made as `name` in `folder` (stamps.h), in
    // the book and among this build's: 0 or the errno code.
    int recordStamp(const char* kind, int folder, const std::string& name, int fd, const struct stat* target,
                    const std::string& path, bool durable, const std::string& outcome = {});
    // The user's words for a stamp, or the flying sites folder, that could
    // not be written (false, for a return).
    bool stampFailed(int code, std::string& error) const;
    bool parentFailed(int code, std::string& error) const;
    std::string notReplaced(int code) const;
    int stampReplaced();
    void giveFolderAttributes();
    bool flushNew(std::string& error);
    bool swap(std::string& error);
    // Whether the new folder `built` lies beside the site under a hidden
    // name of another export's: that export took the site after this one's
    // exchange, with this one's new folder as its earlier one, and kept it.
    // (One moved anywhere else was moved by someone else, before the
    // exchange: the earlier site then takes its name back.)
    bool hiddenByAnotherExport(const struct stat& built) const;
    // Why nothing was exported when another export took the site meanwhile.
    std::string changedMeanwhile() const;
    // Stamps the hidden folder `name` (open as `fd`) of `kind` anew with
    // `outcome` and forgets the stamp it had: 0 or the errno code. The
    // earlier folder so loses the attributes the new site has been given;
    // the new site notes that it is whole before it takes the site's name.
    int restamp(const char* kind, const std::string& name, int fd, const struct stat* target,
                const std::string& outcome);
    // Empties the earlier folder into the open site folder `site`.
    void emptyEarlier(int site);
    // After the exchange the site was found to be another export's, which
    // took this one's new folder as its earlier one: this export's earlier
    // folder is emptied into that site. False, with why in `error`.
    bool supersededMeanwhile(std::string& error);

    std::string m_folder;      // as the user named it, for words
    int m_askedFolder;
    std::chrono::milliseconds m_lockWait;
    sys::MadeFolders m_madeAbove;          // folders made above the site folder
    sys::FileDescriptor m_parent;          // where the site folder really lies (O_PATH)
    std::string m_parentPath;
    std::string m_siteName;                // its name there
    bool m_nameIsLink = false;             // a link (the builder's) at the site's name
    struct stat m_parentStatus {};
    sys::FileDescriptor m_earlier;  // the earlier site folder, when there is one
    struct stat m_earlierStatus {};
    sys::FileDescriptor m_earlierPictures[2];  // its high/ and medium/ (when folders)
    std::map<std::string, tbSiteRecordFile> m_earlierExports;  // its files the earlier export's record proves
    bool m_earlierRecorded = false;  // whether this user has a record of the site at all
    bool m_recordPending = false;    // this export's record written, its site not yet in place
    const sys::StampBook* m_book = nullptr;
    sys::FileDescriptor m_lock;
    std::string m_newName;
    sys::FileDescriptor m_new;
    sys::FileDescriptor m_pictures[2];  // its high/ and medium/
    std::vector<sys::Stamp> m_stamps;   // every stamp this build wrote
    std::map<std::string, uint64_t> m_written;  // name -> the hash of the bytes written
    std::set<std::string> m_keptEarlier;  // earlier files that stay at names the export writes
    std::set<std::string> m_chosenEarlier;  // among them, the builder's chosen from the site folder
    std::set<std::string> m_copies;  // kept copies of earlier files, among m_written
    bool m_outOfRoom = false;
    std::map<std::string, struct stat> m_carried;  // name -> the earlier file carried there
    std::string m_earlierName;  // the earlier folder's hidden name once swapped
    bool m_placed = false;
    std::string m_leftBehind;
};
