// Opening a file by name for writing, whoever runs the editor: the
// diagnostic log and the other files the engine writes straight through
// (the save's own writer, app/shell/tbAtomicSave.h, finds its file by the
// same walk).
//
// - The path is found by the one path walk (pathWalk.h): a link another
//   user made is never followed, whatever folder it is in, anywhere on the
//   way, so a start as root cannot be made to truncate a file of root's.
// - Only a regular file is written: a named pipe (whose open would wait
//   for a reader, and whose reader would then get the text), a folder, a
//   device, or a link leading to one (/dev/stdin) is refused before it is
//   opened; a link leading nowhere is refused too, as it stands where the
//   file would be and making its target would put a file wherever its
//   owner pointed it.
// - The open never waits (O_NONBLOCK), never takes a terminal (O_NOCTTY)
//   and is closed in every program the editor starts (O_CLOEXEC). The file
//   is emptied only once it is known to be a regular file.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/refusalWords.h"

namespace sys {

struct FileForWriting {
    FileDescriptor file;  // open for writing, empty when not opened
    int error = 0;        // the system's reason when not opened
    mode_t kind = 0;      // S_IFMT of what is there when it is no regular file
    bool foreignLink = false;   // refused: another user's link on the way (error EACCES)
    RefusedLink refusedLink;    // with `foreignLink`: that link, its owner and where it leads
    bool danglingLink = false;  // refused: a link at the name leads nowhere (error ENOENT)
};

// Opens (making it with `mode` less the umask when missing) the regular
// file at `path` for writing, emptied.
FileForWriting openFileForWriting(const std::string& path, mode_t mode = 0666);

// Why `opened` is not open, in the one set of words of refusals
// (refusalWords.h), as a sentence's end after the path (" is a named pipe,
// not a file", ": Permission denied (you may not write it)").
std::string fileForWritingFailure(const FileForWriting& opened);

}  // namespace sys
