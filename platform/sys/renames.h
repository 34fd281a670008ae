// Renames that never lose what stands at the target: the two moves every
// file writer of the editor ends with (the save puts a new file or a copy of
// old bytes in place; the site export exchanges a whole new folder with the
// old one). Both take open folders and single names, so no path another
// user can steer is walked again at the moment of the move.
#pragma once

#include <string>

namespace sys {

// renameat2(RENAME_NOREPLACE): 0, or the errno code (EEXIST when something
// is at `to`; nothing is moved then).
int renameNoReplace(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// renameat2(RENAME_EXCHANGE): `a` and `b` trade places in one step, so a
// reader sees the one or the other, never neither. 0, or the errno code
// (EINVAL or ENOSYS where the file system or kernel cannot exchange; ENOENT
// when either is missing).
int exchangeNames(int folderA, const std::string& a, int folderB, const std::string& b);

// Whether an exchange failed only because the file system cannot make one
// (the caller then moves in two steps).
bool exchangeUnsupported(int error);

}  // namespace sys
