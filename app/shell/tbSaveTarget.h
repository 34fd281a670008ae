// What a save of a path changes, found as the desktop's own file replace
// finds it: the kernel walks the path and its links and says whether the
// file may be written; the writer (tbAtomicSave.h) reads what was opened
// and never follows a link by hand.
//
// - A name that is a symbolic link is followed only by open(2), so the
//   kernel's own rules apply to it. It is never followed when another user
//   owns it in a sticky folder that anyone may write (/tmp, a shared drop
//   folder) and that user does not own the folder, whatever the machine's
//   fs.protected_symlinks says: that user could otherwise make the saver
//   overwrite, or create, any file of the saver's.
// - A dangling link names the file to make: it is made empty through the
//   same open(2), so the kernel decides that too.
// - Only a regular file is written: a folder, a pipe or a device at the name
//   is refused without ever being opened for writing.
// - The file must open for writing (O_WRONLY, not truncated): a file the
//   user may not write is refused, never replaced.
// - Where the file behind a link really lives is read from the descriptor
//   that was opened (/proc/self/fd) and checked against that folder's entry.
#pragma once

#include <sys/stat.h>

#include <string>

#include "app/shell/tbFileDescriptor.h"

// Why a target may not be saved.
enum class tbSaveRefusal {
    none,
    folder,       // the folder the path names cannot be opened
    foreignLink,  // another user's link in a sticky, world-writable folder not theirs
    notAFile,     // a folder, pipe, device or socket is at the name
    notWritable,  // the file there does not open for writing
    unreachable,  // what the name leads to cannot be opened (a loop, a folder not searchable)
};

struct tbSaveTarget {
    tbSaveRefusal refusal = tbSaveRefusal::none;
    int code = 0;  // the errno code of the refusal (0 for notAFile)
    bool link = false;  // the name given is a symbolic link
    bool made = false;  // the file was not there: a dangling link's target was made, empty
    // The file, open for writing and not truncated; closed when nothing is
    // at the name (the save makes a new file there).
    tbFileDescriptor file;
    struct stat old {};  // its status, when open
    // The folder the file really lives in (O_PATH) and its name there;
    // the folder is closed when that cannot be told (the file is then
    // rewritten in place).
    tbFileDescriptor folder;
    std::string name;
    // Its full path: the one given unless the name is a link.
    std::string path;
};

// Opens what a save of `path` changes, by the rules above.
tbSaveTarget tbOpenSaveTarget(const std::string& path);

// The path the kernel gives for an open descriptor (/proc/self/fd): ""
// when it has none (the file has no name any more).
std::string tbPathOfOpened(int fd);

// Whether a link (its lstat) in a folder (its stat) may be followed: not
// when the folder is sticky and world-writable and the link is owned
// neither by the saver nor by the folder's owner.
bool tbMayFollowLink(const struct stat& folder, const struct stat& link);

// The file a save of `path` would change, for the question before it: ""
// when nothing is at the name; the path itself for a file; for a link (which
// counts as there even when it leads nowhere) the file it leads to.
std::string tbFileASaveChanges(const std::string& path);
