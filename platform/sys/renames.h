// Renames that never lose what stands at the target: the two moves every
// file writer of the editor ends with (the save puts a new file or a copy of
// old bytes in place; the site export exchanges a whole new folder with the
// old one). Both take open folders and single names, so no path another
// user can steer is walked again at the moment of the move.
#pragma once

#include <cerrno>
#include <string>

namespace sys {

class StampBook;

// Gives `from` the name `to` without ever replacing what is there: 0, or the
// errno code (EEXIST when something is at `to`; nothing is moved then).
//
// renameat2(RENAME_NOREPLACE) does it in one step. Where the kernel refuses
// rename flags (EINVAL, as the NFS and CIFS clients do; ENOSYS) it is done
// in two, each of which fails rather than replaces:
// - a file (or a link) gets `to` as a second hard link (linkat fails with
//   EEXIST on any entry), then loses `from`, but only while `from` and `to`
//   are still the one file. A crash between the two leaves both names,
//   which every caller already meets as a leftover of its own kind (a
//   stamp's ".partial", a save's temporary, a hidden export folder).
// - a folder gets an empty folder made at `to` (mkdirat fails with EEXIST
//   on any entry), which a plain rename then replaces: rename replaces
//   only an empty folder, never a file, a link or a folder with anything
//   in it. So what someone who may write at `to` could slip in between the
//   two steps is at most an empty folder of their own, which the rename
//   then replaces: nothing anyone had in it is lost. The made folder goes
//   again when the rename fails (when it is still the one made); a crash
//   between the two leaves it, empty, at `to`. Given a stamp book
//   (`placeholders`), that folder is stamped there before it is made, so
//   whoever finds it after a crash can tell it from a folder someone made
//   at `to` since (placeholders.h); a stamp that cannot be written fails
//   the move with its errno code, nothing made.
// Where neither way works (the file system takes no rename flag and no
// second link), kNoPlacingRename is given: renameReason says so.
int renameNoReplace(int fromFolder, const std::string& from, int toFolder, const std::string& to,
                    const StampBook* placeholders = nullptr);

// What renameNoReplace gives where the file system offers no way to name a
// file without replacing another.
inline constexpr int kNoPlacingRename = ENOSYS;

// The user's words for a code from renameNoReplace or any other file call:
// the system's own (strerror), but that the file system is the reason for
// kNoPlacingRename.
std::string renameReason(int code);

// renameat2(RENAME_EXCHANGE): `a` and `b` trade places in one step, so a
// reader sees the one or the other, never neither. 0, or the errno code
// (EINVAL or ENOSYS where the file system or kernel cannot exchange; ENOENT
// when either is missing).
int exchangeNames(int folderA, const std::string& a, int folderB, const std::string& b);

// Whether a rename with a flag (an exchange, a rename that must not
// replace) failed only because the file system or kernel takes no flags.
bool exchangeUnsupported(int error);

}  // namespace sys
