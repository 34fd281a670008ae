// The copy of a file's old bytes that the file writer (tbAtomicSave.h)
// keeps while it rewrites the file in place, so that neither a failure nor
// a kill costs the file: the copy is whole, flushed to the disk and stamped
// before the first byte of the file changes, and goes once the new bytes
// are whole or the old ones are back.
//
// - It is made beside the file when its folder takes a file, else in a
//   folder of the user's own (<state home>/tolvane-builder/kept, 0700), so a
//   user rewriting another's file in a folder only that other may write
//   still has the old bytes on the disk.
// - It is made as a stamped temporary (tbSaveTemporary.h), filled and
//   flushed; then a stamp of kind "old-bytes" naming the file it belongs to
//   (device and inode) is written and flushed, and only then is the copy
//   renamed to ".tolvane-old-" and its stamp's id, never over anything
//   (RENAME_NOREPLACE). A kill at any step leaves either a temporary the
//   next save sweeps, or a whole, stamped copy.
// - A copy counts only when it is a regular file of the user's, mode 0600,
//   one link, with the stamp: anything else at a look-alike name (planted,
//   unpacked, an inode number guessed) is left alone and stops nothing.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "app/shell/tbFileDescriptor.h"
#include "platform/sys/stamps.h"

inline constexpr const char kSaveBackupPrefix[] = ".tolvane-old-";
inline constexpr const char kSaveStampOldBytes[] = "old-bytes";
// The editor's folder under the user's state home, and the folder in it
// that holds copies no folder beside the file could take.
inline constexpr const char kSaveStateFolder[] = "tolvane-builder";
inline constexpr const char kSaveKeptFolder[] = "kept";

// The user's own stamps of the editor's files.
inline sys::StampBook tbSaveStamps() { return sys::StampBook(kSaveStateFolder); }

// A whole copy of a file's old bytes that this user's editor made.
struct tbKeptCopy {
    sys::Stamp stamp;
    tbFileDescriptor folder;  // the folder it is in (O_PATH)
    tbFileDescriptor file;    // the copy, open for reading
    std::string path;         // its full path, to tell the user
};

// The copy kept for the file with status `file` in the open folder
// `fileFolder` (beside it, or in the user's kept folder), when there is one.
// Stamps of copies that are gone are forgotten.
std::optional<tbKeptCopy> tbFindKeptCopy(const sys::StampBook& stamps, int fileFolder, const struct stat& file);

// Removes a copy and its stamp (the file is whole again, with its old
// bytes or the new ones); the folder is flushed. False when it stays.
bool tbDropKeptCopy(const sys::StampBook& stamps, const tbKeptCopy& copy, const std::string& target);

// Puts the bytes of the open copy `from` into the open file `out` from its
// start and cuts the file to the copy's size, flushed: 0 or the errno code.
int tbPutKeptBytesBack(const std::string& target, int from, int out);

// Keeps the bytes of the open file `file` (status `old`, in the open folder
// `folder`) as above: 0, or the errno code with `copy` unset.
int tbKeepOldBytes(const std::string& target, const sys::StampBook& stamps, int folder, int file,
                   const struct stat& old, std::optional<tbKeptCopy>& copy);
