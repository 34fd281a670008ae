// Why a file named by path was refused, in the one set of words every box
// and log line of the editor uses: the reader of a project, a picture, a
// model or a sound, the file browser, the log and the folders the editor
// makes all say the same thing for the same cause, so the user learns one
// sentence per cause and what to do about it.
//
// The words are a sentence's end after the path ("<path> is a named pipe,
// not a file"), so each caller keeps its own words before them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace sys {

// A link another user made, which the path walk would not follow: where it
// stands, whose it is and what it says it leads to.
struct RefusedLink {
    std::string path;    // the link itself ("" when none was met)
    uid_t owner = 0;     // its owner
    std::string target;  // its text, as the link holds it
};

struct Refusal {
    int error = 0;              // the system's reason (errno) when nothing else tells more
    mode_t kind = 0;            // S_IFMT of what is there when it is no regular file
    bool danglingLink = false;  // a link at the name leads nowhere
    RefusedLink link;           // another user's link on the way (`link.path` set)
    bool tooLarge = false;      // a regular file larger than `cap`
    uint64_t cap = 0;           // the most such a file may hold (bytes)
};

// Whether the refusal is for want of the right to the file (EACCES, EPERM).
bool isPermissionRefusal(const Refusal& refusal);

enum class RefusedUse { reading, writing };

// The sentence's end for `refusal` after the path, one cause each:
//   a named pipe, a device, a folder, a socket: " is a named pipe, not a file"
//   another user's link: " is reached through the link <link>, which user
//     \"<owner>\" made and which leads to <target>; a link another user made
//     is not followed"
//   a link leading nowhere: " is a link that leads nowhere"
//   a file too large for its kind: " is larger than 64 MiB, the most such a
//     file may hold"
//   no permission: ": Permission denied (you may not read it)" / "(... write it)"
//   anything else: ": <the system's reason>"
std::string refusalWords(const Refusal& refusal, RefusedUse use);

// The link words alone: "the link <link>, which user \"<owner>\" made and
// which leads to <target>", for a box that names the link in its own words.
std::string refusedLinkWords(const RefusedLink& link);

// What a file's kind (S_IFMT) is called in a sentence: "a folder", "a named
// pipe", ...
std::string fileKindName(mode_t kind);

}  // namespace sys
