// The one writer of every file the editor saves or copies (projects,
// settings, exported pictures and sites): a failure never costs the file
// that was there (a killed rewrite in place leaves its old bytes beside it,
// below), and a save keeps what the user set up around the file, as
// the desktop's own file replace does.
//
// - The file a path leads to is found by the kernel (tbSaveTarget.h): a
//   link is followed only by open(2), never another user's link in a
//   sticky folder anyone may write; a folder, pipe or device at the name is
//   refused; a file the user may not open for writing is refused ("it is
//   read-only"), never replaced. A missing folder is never made: a mistyped
//   path fails and grows nothing.
// - Every save holds a kernel lock (flock) on the file that is there for as
//   long as it writes, so two editors saving one file take turns.
// - The bytes go to a temporary beside the file (tbSaveTemporary.h: a
//   hidden, locked file made with O_CREAT|O_EXCL|O_NOFOLLOW, readable by
//   its owner only), are written, checked and flushed to the disk, and only
//   then does the temporary take the file's place by a rename; the folder is
//   flushed after the rename, so a power cut cannot undo it. On any failure
//   the temporary goes and the file is untouched.
// - The new file gets all the old one had but its bytes (tbFileAttributes.h):
//   owner, group, permission bits, ACL and extended attributes (a new file:
//   the usual 0666 less the umask). Where it cannot (another user's file;
//   a file system that takes no attribute), or where no file can be made
//   beside it (a folder the user may not write), or where the file has
//   other hard links, the file itself is rewritten in place instead, so
//   every name shows the new bytes and nothing changes owner.
// - A rewrite in place first keeps the old bytes aside, flushed, in the
//   same folder as ".tolvane-old-<the file's inode number>", and removes
//   them once the new bytes are whole (or put back after a failure). Only a
//   rewrite that was killed leaves that file behind; the next save of the
//   file finds it and fails, telling the user where the old bytes are,
//   until the user moves it away: there is never more than one per file
//   and none is written over. Where the folder takes no file, the old bytes
//   are kept only in memory: a failure puts them back, a kill cannot.
// - Before it writes, the writer removes the temporaries in the folder that
//   no save holds any more (their lock can be taken): those of a save that
//   was killed, by their exact shape only. No other file is touched than
//   those, the file saved and its old bytes kept aside.
//
// The system calls that can fail are behind tbSaveCalls.h, so tests can make
// a step fail as a full disk or an immutable file would, or stop the save
// there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// True when `path` now holds exactly `bytes`; otherwise false with the
// system's reason in `error` (what failed and why, without the file's own
// path; a missing folder or kept old bytes are named).
bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Copies `source` over `target` the same way, so a copy that fails (a full
// disk, a killed program) leaves the target as it was, whole.
bool tbCopyFileAtomically(const std::string& source, const std::string& target, std::string* error = nullptr);

// The name the old bytes of a file rewritten in place are kept under (its
// inode number follows), beside it.
inline constexpr const char kSaveBackupPrefix[] = ".tolvane-old-";

// The step a save or copy failed at: finding the folder it goes in (it is
// missing), opening the file that is there (it may not be written, or is
// no file), making the new file beside it, writing the bytes and flushing
// them to the disk, or putting the new file in the old one's place.
enum class tbSaveStep { folder, open, create, write, replace };

struct tbSaveFailure {
    tbSaveStep step;
    int code;  // the errno code; 0 when the source of a copy failed
};

// Notes the first save or copy that fails while it lives, for a command
// that saves through other code and words its box by the failing step.
class tbSaveFailureWatch {
public:
    tbSaveFailureWatch();
    ~tbSaveFailureWatch();
    tbSaveFailureWatch(const tbSaveFailureWatch&) = delete;
    tbSaveFailureWatch& operator=(const tbSaveFailureWatch&) = delete;

    const std::optional<tbSaveFailure>& first() const { return m_first; }

    // For the writer: tells every watch that a save failed.
    static void notice(const tbSaveFailure& failure);

private:
    tbSaveFailureWatch* m_previous;
    std::optional<tbSaveFailure> m_first;
};
