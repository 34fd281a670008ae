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
// - A copy belongs to the file, not to a name: the stamp names the file by
//   its identity, so it is found through any of the file's names (hard
//   links in other folders included), and its folder is found by its
//   identity wherever the folders on its stored path were renamed or moved
//   within that tree since (a bounded look; one moved to another tree, or
//   beyond the look's bounds, is not found, and its stamp is kept by its
//   age alone, as tbPruneSaveStamps says). The stamp also notes the new
//   bytes (tbNewBytesNote.h) before the first of them is written: a file
//   that holds them (the save was stopped after they were whole) or still
//   its old bytes has nothing to put right, and its copy is retired
//   unasked.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/stamps.h"

inline constexpr const char kSaveBackupPrefix[] = ".tolvane-old-";
inline constexpr const char kSaveStampOldBytes[] = "old-bytes";
// The editor's folder under the user's state home, and the folder in it
// that holds copies no folder beside the file could take.
inline constexpr const char kSaveStateFolder[] = "tolvane-builder";
inline constexpr const char kSaveKeptFolder[] = "kept";

// The user's own stamps of the editor's files (made when missing, or only
// looked for). A book in the state home first takes in what was noted in
// the user's home while that state home was another user's
// (tbStampsKeptElsewhere.h), and is made for it when missing. An editor's folder of another user's that was moved aside
// to make the book is told in a notice box (tbErrorBox.h) naming where it
// is; so is, once a run, a state home kept elsewhere.
sys::StampBook tbSaveStamps(sys::StampBookOpening opening = sys::StampBookOpening::make);

// What that box says of the folder moved aside.
std::string tbMovedStateFolderText(const sys::MovedFolder& moved);
// What the notice box says, once a run, where the state home is another
// user's folder and the editor's state is kept in a folder of the user's
// own home instead (sys::StampBook::elsewhere): both folders, the owner and
// the command that gives the folder back.
std::string tbStateElsewhereText(const sys::MovedFolder& elsewhere);

// The stamp book of one save, opened when it is first needed: a save that
// neither stamps nor keeps anything makes no folder.
class tbSaveStampsOnDemand {
public:
    // The book when it is there already; nothing is made.
    const sys::StampBook& existing();
    // The book, made when missing.
    const sys::StampBook& made();

private:
    std::optional<sys::StampBook> m_book;
    bool m_made = false;
};

// A whole copy of a file's old bytes that this user's editor made.
struct tbKeptCopy {
    sys::Stamp stamp;
    sys::FileDescriptor folder;  // the folder it is in (O_PATH)
    sys::FileDescriptor file;    // the copy, open for reading
    std::string path;         // its full path, to tell the user
};

// The copy kept for the open file `fd` (open in any way) in the open folder
// `fileFolder` (beside it, in the user's kept folder, or beside another of
// its names), when there is one: kept for that very file, never for one
// removed before it was made (StampBook::of). Stamps of copies that are
// gone are forgotten.
std::optional<tbKeptCopy> tbFindKeptCopy(const sys::StampBook& stamps, int fileFolder, int fd);

// The copy a stopped save of the file left, when the file may hold part of
// what was saved: as tbFindKeptCopy, but a copy whose file holds what that
// save wrote, whole, or still what the copy holds, is retired instead (and
// is none, whether or not it could be removed).
// `fd` is the file, open in any way.
std::optional<tbKeptCopy> tbFindInterruptedCopy(const sys::StampBook& stamps, int fileFolder, int fd);

// Whether the file `fd` (open in any way) was changed after the save that
// left `copy` was stopped (perhaps another program's edit, whole): it
// holds nothing that save could have left (tbNewBytesNote.h), whenever
// it was written. A file that cannot be read counts as changed, so that
// both its bytes and the copy's are kept.
bool tbChangedAfterStoppedSave(const tbKeptCopy& copy, int fd);

// A visible file to keep one of a file's byte sets in, named for what it
// holds: "<name's stem> (<label>)<extension>", numbered "(<label> 2)" and on
// where that is taken. It is made beside the file (`name` in the open
// folder `folder`), or where that folder takes no file, in the user's kept
// folder (from `stamps`). The path the first such free name has now.
std::string tbAsidePath(const sys::StampBook& stamps, int folder, const std::string& name, const std::string& label);

// Keeps what the open file `from` (open in any way) holds in such a new
// file, made private, then given what cp gives a copy of the open file
// `like` (its permission bits less the umask, its group and ACL:
// tbGiveCopyPermissions), whole and flushed, never over anything: 0 with
// its path in `madePath`, or the errno code with nothing left.
int tbKeepBytesAside(const std::string& target, const sys::StampBook& stamps, int folder, const std::string& name,
                     const std::string& label, int from, int like, std::string* madePath);

// Forgets the stamps of the writer's files (temporaries, kept copies) that
// are gone, so stamps left by saves that were stopped do not pile up: a
// stamp is forgotten once it is a minute old and the folder it names holds
// no such file. A folder that cannot be found is looked for by its
// identity wherever it was moved within its tree (once a day at most): a
// temporary's stamp is forgotten once such a whole look has not found its
// folder; a kept copy's, or one on a disk that is away, is kept for 90
// days, and a copy found is kept for as long as it is there. One
// call spends a twentieth of a second at most, the book's listing included
// (only a few stamps are looked at past it), and reads only the stamps it
// looks at, so many stale stamps go over several saves. Nothing but stamps
// is removed.
void tbPruneSaveStamps(const sys::StampBook& stamps);

// Whether a file can be made (or removed) in the open folder `folder` by
// this user now: not on a read-only disk, nor in a folder the user may not
// write.
bool tbTakesFiles(int folder);

// Whether the open file `fd` (open in any way) holds exactly what the open
// copy `kept` holds.
bool tbHoldsKeptBytes(int fd, int kept);

// Removes a copy and its stamp (the file is whole again, with its old
// bytes or the new ones); the folder is flushed. False when it stays.
bool tbDropKeptCopy(const sys::StampBook& stamps, const tbKeptCopy& copy, const std::string& target);

// Puts the bytes of the open copy `from` into the open file `out` from its
// start and cuts the file to the copy's size, flushed: 0 or the errno code.
int tbPutKeptBytesBack(const std::string& target, int from, int out);

// Keeps the bytes of the open file `file` (status `old`, in the open folder
// `folder`) as above, its stamp noting `newBytes` (a tbNewBytesNote
// text, "" when not known): 0, or the errno code with `copy` unset and, when the
// failure was in a folder of the editor's own (the stamps, the kept
// copies) rather than the file's, that folder's path in `faultFolder`.
int tbKeepOldBytes(const std::string& target, const sys::StampBook& stamps, int folder, int file,
                   const struct stat& old, std::optional<tbKeptCopy>& copy, const std::string& newBytes = "",
                   std::string* faultFolder = nullptr);
