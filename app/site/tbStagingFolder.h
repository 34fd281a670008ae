// The staging folder of a set of files put in place together
// (tbStagedFiles.h), and what is done with one an export left behind.
//
// A staging folder is ".tolvane-export-XXXXXX" (six letters or digits of
// mkdtemp's) inside the site folder, so it lies on the file system the files
// really go to, whatever link or mount leads there. It is the export's own
// only when it also has its owner's user, mode 0700 and a record
// (tbStagingRecord.h); the set that made it holds a lock (flock) on it while
// it lives, which the kernel drops when the process dies.
//
// An abandoned staging folder (marked, its lock free) is dealt with by its
// record: a set that never began its commit, or finished it, leaves nothing
// the user needs, and the folder goes; a commit that was cut short is undone
// (every earlier file back at its name, every new file put in place taken
// out) and the folder goes only when every earlier file is back. One that
// cannot be undone is kept, and told, for the next export to try again. One
// cut short while it was made (empty, or holding only the start of its first
// record, before it had the record's name) goes as well.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/site/tbStagingRecord.h"

inline constexpr const char* kStagingPrefix = ".tolvane-export-";

// The staging folder's files: the new file numbered N and the earlier one
// moved aside for it.
std::string tbStagedNew(const std::string& staging, int number);
std::string tbStagedAside(const std::string& staging, int number);

// Makes a staging folder in `folder` and locks it; the folder's path in
// `staging` and the locked descriptor in `lock`. Its record says it is
// staging. False with the reason in `error` (nothing is left behind).
bool tbMakeStagingFolder(const std::string& folder, std::string& staging, int& lock, std::string& error);

// Writes the record anew, durably: a new record file flushed, renamed over
// the old one, the folder flushed. False with the reason in `error`.
bool tbWriteStagingRecord(const std::string& staging, const tbStagingRecord& record, std::string& error);
// Marks the record done, durably. False when it could not be.
bool tbMarkStagingDone(const std::string& staging);

// Undoes what a commit recorded in `record` did so far, last file first:
// every earlier file that waits aside returns to its name (over the new one
// when that is there), every new file put in place where there was none is
// removed, the folders the commit made go when empty, and the folders are
// flushed. Gives the files whose earlier file could not be put back, as
// "o<N> (<target>)".
std::vector<std::string> tbUndoCommit(const std::string& staging, const tbStagingRecord& record);

// Removes the staging folder and everything in it, its record last, so that
// a folder cut short in its removal is still known as the export's own.
void tbRemoveStaging(const std::string& staging);

// Deals with the abandoned staging folders in `folder` as above; one line
// for each that is kept, telling where and what it holds.
std::vector<std::string> tbRecoverAbandonedStaging(const std::string& folder);

// Called before each step of a commit or of its undoing that changes the
// disk (a rename, a removal, a flush of a file or folder): tests stop the
// program there as a crash would. Empty: nothing is called.
// Flushes the names in `folder` to the disk: a rename lasts only once its
// folder is flushed.
void tbSyncFolder(const std::string& folder);

void tbSetStagingStepWatch(std::function<void()> watch);
void tbStagingStep();
