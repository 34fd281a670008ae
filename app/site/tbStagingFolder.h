// The staging folder of a set of files put in place together
// (tbStagedFiles.h), and what is done with one an export left behind.
//
// A staging folder is ".tolvane-export-<id>" (a random id of 32 hex digits)
// inside the site folder, so it lies on the file system the files really go
// to, whatever link or mount leads there. It is made under another name
// (".tolvane-making-<id>"), locked (flock, which the kernel drops when the
// process dies), stamped and only then renamed to its own name, so no one
// who looks for abandoned staging folders ever finds one unlocked while its
// set lives.
//
// It is the export's own only when it is a folder of its owner's user, mode
// 0700, with a stamp in the user's own stamp book (platform/sys/stamps.h:
// the site folder, the folder's name and its own identity), and its record
// (tbStagingRecord.h) carries the same: the site folder's device and inode,
// the folder's own and the id of its name. A folder named like one that
// fails any of these (a user's, another user's, one unpacked from an
// archive) is left whole and named to the user.
//
// An abandoned staging folder (stamped, its lock free) is dealt with by its
// record: a set that never began its commit, or finished it, leaves nothing
// the user needs, and the folder goes; a commit that was cut short is undone
// (every earlier file back at its name, every new file put in place taken
// out) and the folder goes only when every earlier file is back. One that
// cannot be undone is kept, and told, for the next start or export to try
// again. Only what the export made is ever removed from it: its record and
// its files "n<N>" and "o<N>"; a folder holding anything else stays.
//
// Everything named by a record is reached from the site folder's descriptor,
// one component at a time, never following a link (tbStagingRecord.h allows
// only names within the site folder), so no record leads out of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/shell/tbFileDescriptor.h"
#include "app/shell/tbKeptBytes.h"
#include "app/site/tbStagingRecord.h"

inline constexpr const char* kStagingPrefix = ".tolvane-export-";
// The stamps of staging folders are kept in the file writer's own stamp book
// (tbSaveStamps), so both sweeps read one book.
inline constexpr const char* kStagingStampKind = "site-staging";

// The staging folder's files: the new file numbered N and the earlier one
// moved aside for it.
std::string tbStagedNewName(int number);
std::string tbStagedAsideName(int number);

// The folder that holds `name` (a name the export writes, tbIsStagedName),
// opened from the site folder `site` one component at a time without
// following any link, and the name's last component in `leaf`; not open
// (errno says why) when it cannot be.
tbFileDescriptor tbOpenHolder(int site, const std::string& name, std::string& leaf);

// The picture folder that holds `name`: "" for the site folder itself.
std::string tbHolderName(const std::string& name);
// Flushes the names in the folder `holder` (tbHolderName) of the site
// folder open as `site`.
void tbSyncHolder(int site, const std::string& holder);

// A site folder open for the export: its descriptor and its path, for words.
struct tbSiteFolder {
    int fd = -1;
    std::string path;
};

// Makes a stamped staging folder in `site` and locks it: its name in
// `name`, the locked descriptor in `lock`, its record (state staging, with
// the stamp) in `record`. False with the reason in `error` (nothing is left
// behind).
bool tbMakeStagingFolder(const tbSiteFolder& site, std::string& name, tbFileDescriptor& lock, tbStagingRecord& record,
                         std::string& error);

// Writes the record anew, durably: a new record file flushed, renamed over
// the old one, the folder flushed. False with the system's reason in `error`.
bool tbWriteStagingRecord(int staging, const tbStagingRecord& record, std::string& error);
// Marks the record done, durably. False with the system's reason in `error`.
bool tbMarkStagingDone(int staging, std::string& error);

// Undoes what a commit recorded in `record` did so far, last file first:
// every earlier file that waits aside returns to its name, when that name
// holds nothing or the very file the commit put there (never a file put
// there since); the earlier bytes of a file written into go back into it
// (when it is still that file); every new file put in place where there was
// none is removed (only that very file); the folders the commit made go
// when empty, and the folders are flushed. Gives one line for each earlier
// file that could not be put back: "o<N> (<its path>): <why>". The staging
// folder is `stagingName` in `site`, open as `staging`.
std::vector<std::string> tbUndoCommit(const tbSiteFolder& site, const std::string& stagingName, int staging,
                                      const tbStagingRecord& record);

// Removes the export's own entries from the staging folder `name` in `site`
// (open and locked as `staging`), its record last, then the folder when
// that leaves it empty.
void tbRemoveStaging(int site, const std::string& name, int staging);

// What was found of interrupted exports: one line for each that was undone,
// each that could not be (telling where its earlier files are kept), and
// each folder named like a staging folder that was left alone.
struct tbStagingRecovery {
    std::vector<std::string> undone, kept, leftAlone;
    void add(const tbStagingRecovery& other);
};

// Deals with the staging folders in the site folder as above.
tbStagingRecovery tbRecoverAbandonedStaging(const tbSiteFolder& site);

// Flushes the names in the folder open as `folder` to the disk: a rename
// lasts only once its folder is flushed.
void tbSyncFolder(int folder);

// Called before each step of a commit or of its undoing that changes the
// disk (a rename, a removal, a flush of a file or folder): tests stop the
// program there as a crash would. Empty: nothing is called.
void tbSetStagingStepWatch(std::function<void()> watch);
void tbStagingStep();
