// The hidden folders an export makes beside a site folder, and what may be
// done with them: the export itself and the recovery at the next start
// (tbInterruptedExports.h) share these rules, so both remove exactly the
// same things.
//
// The new site is built in ".tolvane-export-<id>" beside the site folder
// (its own stamp, kind "site-new", is written before anything goes in it)
// and then exchanges names with the site folder, which so comes to lie at
// that hidden name (stamped beforehand, kind "site-old", for that name).
// Where the file system cannot exchange, the site folder is first moved
// aside to ".tolvane-earlier-<id>" (stamped "site-old" for that name) and
// the new one then takes its name. Each earlier file a new one replaces is
// stamped too ("site-replaced", with the size and hash this user's record
// gave it), so that what is removed from an earlier folder is only what the
// export replaced, still holding those bytes, or carried into the new one;
// and so is each builder's file moved into the new site ("site-moved-in"),
// before it is moved.
//
// A hidden folder is the export's own only when a stamp of this user's
// names it where it lies, by its identity, and it is a folder; a new site
// must besides be this user's, and no one else may write in it (its
// permission bits, `& 0777`, give write to the owner only; a setgid bit
// from the folder above does not count): the export keeps it so until it
// takes the site's place. An earlier site folder keeps the site folder's
// owner and mode, whoever's they are. Whatever fails any of these is left
// alone and named to the user. Nothing is ever followed
// through a link: entries are looked at with AT_SYMLINK_NOFOLLOW and
// folders opened with O_NOFOLLOW.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/stamps.h"

inline constexpr const char kNewSitePrefix[] = ".tolvane-export-";
inline constexpr const char kEarlierSitePrefix[] = ".tolvane-earlier-";
inline constexpr const char kStampNewSite[] = "site-new";
inline constexpr const char kStampEarlierSite[] = "site-old";
inline constexpr const char kStampReplaced[] = "site-replaced";
// A builder's file moved into the new site where no second name could be
// made, stamped before the move.
inline constexpr const char kStampMovedIn[] = "site-moved-in";
// The folders every export makes in a site folder for its pictures.
inline constexpr const char* kSitePictureFolders[2] = {"high", "medium"};
// The note (a stamp's `outcome`) of a first export's new site that is whole
// and about to take the site's name.
inline constexpr const char kNewSiteWhole[] = "whole";
// The note of a hidden site folder kept beside the site and told of once:
// an earlier one a finished export kept (it holds what could not go), told
// in that export's own box, or a whole new one that could not take the
// site's name after a kill (something not the export's stands there), told
// by the start that found it. No exchange is under way, and no later start
// touches it or tells of it.
inline constexpr const char kKeptBesideSite[] = "kept";
// The name under which earlier versions kept their record in the site
// folder (and in their new site). It proves nothing: in a site folder it is
// a file like any of the builder's, and stays.
inline constexpr const char kEarlierVersionsRecord[] = ".tolvane-site-record";

// Whether `status` (an lstat) is of a folder the export may call its own,
// given a stamp: this user's, written by no one else.
bool tbIsOwnHiddenFolder(const struct stat& status);

// Gives the new file or folder `to` what the earlier one `from` (status
// `old`) had around its bytes, as far as the system lets this user: a
// folder or file owned by another stays this user's; a folder keeps the
// default ACL too, which whatever is made in it takes. The export gives it
// each file it replaces and the site folder once in place, and the next
// start the site folder when a crash came between.
void tbGiveEarlierAttributes(int from, const struct stat& old, int to);

// The site folder's owner, group and mode, which the earlier site folder's
// stamp keeps (as its `outcome`, one word) from before the exchange until
// the new site has been given them with all else of the earlier folder's:
// the export closes the earlier folder once it is hidden, so a start after
// a kill between can still give the new site what it had. The text, and
// `status` given them from it (false: the text keeps none).
std::string tbFolderAttributesText(const struct stat& status);
bool tbFolderAttributesFromText(const std::string& text, struct stat& status);

// The lock of one export at a time of the site `site` in the folder whose
// status is `parent`: a lock file of the user's own in the stamp book's
// folder, locked for writing (sys::lockFileWithPatience). Open and locked,
// or not open with the errno code in `error` (EWOULDBLOCK: another export
// of the site holds it).
sys::FileDescriptor tbLockSiteExport(const sys::StampBook& book, const struct stat& parent, const std::string& site,
                                     std::chrono::milliseconds patience, int& error);

// An export holds each hidden folder it makes or hides (its new site, the
// earlier site folder) by a shared open-file-description lock on the open
// folder `fd` for as long as it keeps it open, so that another user's
// export or start, which has no stamp of it, can tell a folder of an
// export under way from a look-alike. tbFolderHeld: whether the folder
// `name` in the open folder `parent` is so held now.
void tbHoldFolder(int fd);
bool tbFolderHeld(int parent, const std::string& name);

// Removes a new site folder that never took the site's place, `name` in the
// open folder `parent`, with all in it: what the export wrote and second
// names of the user's files, which the site folder `site` (in `parent`)
// still holds. A builder's file moved in (its move stamped in `book`, kind
// "site-moved-in") is moved back into the site folder first, and where it
// cannot be it stays, and the folder with it. False when anything is left
// in it.
bool tbRemoveNewSite(const sys::StampBook& book, int parent, const std::string& name, const std::string& site);

// Empties the earlier site folder `name` in the open folder `parent` of
// what the export replaced (stamped in `book`: the stamps `replaced`, which
// name each file's folder and name and keep the size and hash this user's
// record gave it, and which it forgets as it removes their files; never on
// the strength of another stamp) and of what the site folder
// now at `site` (open; -1 for none) holds under the same name as the very
// same file, in folders it holds under the same name too; then removes it.
// Each file goes only once proven where nothing can change it
// (tbSiteProofFolder.h): a replaced one while it holds exactly the recorded
// bytes, a second name while the site's name still leads to its file. With `moveOver`, whatever else is there is
// moved into the site folder: where the name is free there, or where
// `carried` says the entry there is the export's own carried file (the
// user changed the earlier one since). Gives the names (relative to the
// folder) left in it; it stays when any are.
std::vector<std::string> tbEmptyEarlierSite(const sys::StampBook& book, const std::vector<sys::Stamp>& replaced,
                                            int parent, const std::string& name, int site, bool moveOver,
                                            const std::function<bool(const std::string&, const struct stat&)>& carried);

// What the user may do with an earlier site folder kept beside the site.
inline std::string tbKeptEarlierAdvice() {
    return "Move what you want to keep into the site folder, then remove the earlier one.";
}

// Called before every step of an export that changes the disk (each
// folder made, file made, written or flushed, name linked, moved, exchanged
// or removed, stamp written): tests stop the program there as a crash
// would. Empty: nothing is called.
void tbSetExportStepWatch(std::function<void()> watch);
void tbExportStep();
