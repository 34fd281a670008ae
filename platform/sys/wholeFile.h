// Reading a whole regular file, and nothing else, without waiting.
//
// The file is found by the one path walk (pathWalk.h: every link on the way
// judged, as a save judges them), or named in a folder already open, and
// opened in its folder without following a link and without waiting. What is at the path is known before anything
// opens it, so a named pipe (whose open waits for a writer), a folder or a
// device (whose open may act) is never opened: the read tells what it is.
// A regular file larger than the cap is refused before anything is
// allocated; one that shrinks while it is read gives what it held. Every
// reader of a file a user or another file names reads through here: a
// picture, a sound or a model that is a pipe would otherwise stop the
// editor for good in open(2), and a device could answer forever.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/refusalWords.h"

namespace sys {

struct WholeFileRead {
    enum class Outcome {
        read,      // `bytes` holds the file
        failed,    // not opened or not read: `error`
        notAFile,  // something else is there: `kind`
        tooLarge,  // a regular file larger than the cap
    };
    Outcome outcome = Outcome::failed;
    int error = 0;    // the system's reason (errno) of a failure
    mode_t kind = 0;  // S_IFMT of what is there, for notAFile
    // Failed with ENOENT because a link stands at the name and leads
    // nowhere: something is there, which a write must not make a file of.
    bool danglingLink = false;
    // Failed with EACCES because the walk met another user's link, which it
    // does not follow: the link, its owner and where it leads.
    RefusedLink refusedLink;
};

// Reads the regular file at `path` whole into `bytes` (empty unless read).
WholeFileRead readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes);
// The same for the entry `name` of the open folder `folder`: a link there
// is not followed but told as what it is.
WholeFileRead readWholeFileAt(int folder, const std::string& name, std::vector<uint8_t>& bytes, uint64_t maxBytes);

// What would be read at `path`, looked at and never opened: `read` when a
// regular file of at most `maxBytes` is there (nothing is read), else what
// the read would give. For a choice to be refused before anything else is
// done with it (the file browser's OK, a sound about to be copied).
WholeFileRead lookAtWholeFile(const std::string& path, uint64_t maxBytes);

// Why a read that was not `read` gave nothing, in the one set of words of
// refusals (refusalWords.h), as a sentence's end after the path: "is a named
// pipe, not a file", "is larger than 64 MiB, ...", "is reached through the
// link ...", or the system's reason (": No such file or directory"), for the
// one box or log line a reader gives.
std::string wholeFileFailure(const WholeFileRead& reading, uint64_t maxBytes);

// The same as the refusal it is, for words of a caller's own.
Refusal refusalOf(const WholeFileRead& reading, uint64_t maxBytes);

}  // namespace sys
