// The one writer of every file the editor saves or copies (projects,
// settings, exported pictures and sites): a failure never costs the file
// that was there (a killed rewrite in place leaves its old bytes beside it,
// below), and a save keeps what the user set up around the file, as
// the desktop's own file replace does.
//
// - The file a path leads to is found by the editor's one path walk
//   (tbSaveTarget.h, platform/sys/pathWalk.h): every link on the way is
//   judged, and never another user's link followed; a folder, pipe or device at the name is refused; a file the user
//   may not open for writing is refused ("it is read-only"), never
//   replaced. A missing folder is never made: a mistyped path fails and
//   grows nothing.
// - Every save holds a kernel lock (flock) on the file that is there for as
//   long as it writes, so two editors saving one file take turns; the lock
//   is taken without blocking the window (a file another program holds for
//   a few seconds is refused: "another program is using it") and is checked
//   to be on the file the name still leads to.
// - The bytes go to a temporary beside the file (tbSaveTemporary.h: a
//   locked file with no name (O_TMPFILE), readable by its owner only), are
//   written, checked and flushed to the disk; only then is it stamped and
//   given a hidden name, and takes the file's place by a rename (a new
//   file: never over one made there meanwhile); the folder is
//   flushed after the rename, so a power cut cannot undo it. On any failure
//   the temporary goes and the file is untouched.
// - The new file gets all the old one had but its bytes (tbFileAttributes.h):
//   owner, group, permission bits, ACL and extended attributes; a new file
//   gets what open(2) with mode 0666 gives one in its folder (the umask, or
//   the folder's default ACL). Where it cannot (another user's file; a file
//   system that takes no attribute), or where no file can be made beside it
//   (a folder the user may not write), or where the file has other hard
//   links, the file itself is rewritten in place instead, so every name
//   shows the new bytes and nothing changes owner.
// - A rewrite in place first keeps the old bytes aside (tbKeptBytes.h):
//   whole, flushed and stamped, beside the file or, where its folder takes
//   no file, in a folder of the user's own; they go once the new bytes are
//   whole or the old ones are back. At its end the rewrite checks that the
//   name still leads to the file it wrote, and says so when another
//   program put another file there meanwhile, naming where the file that
//   took the new bytes is now (or that it has no other name). Only a rewrite that was killed (or whose
//   old bytes could not be put back) leaves that copy; the next save of the
//   file, through any of its names, stops at it (tbSaveStep::interrupted)
//   and opening the file offers to put those bytes back or keep the file as
//   it is (tbInterruptedSave.h), unless the file holds what that save wrote.
//   A look-alike copy no stamp proves is left alone and stops nothing.
// - The user's own stamp book (platform/sys/stamps.h) is only looked at
//   until a save stamps or keeps something: a save makes no state folder it
//   does not need, and only ever the effective user's own.
// - Before it writes, the writer removes the temporaries in the folder that
//   no save holds any more (their lock can be taken) and that this user's
//   editor stamped: those of a save that was killed. No other file is
//   touched than those, the file saved and its old bytes kept aside.
//
// The system calls that can fail are behind tbSaveCalls.h, so tests can make
// a step fail as a full disk or an immutable file would, or stop the save
// there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/shell/tbKeptBytes.h"

// True when `path` now holds exactly `bytes`; otherwise false with the
// system's reason in `error` (what failed and why, without the file's own
// path; a missing folder or kept old bytes are named).
bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The step a save failed at: finding the folder it goes in (it is
// missing), opening the file that is there (it may not be written, or is
// no file), locking it (another program holds it), meeting the copy an
// interrupted save left (the user decides first, tbInterruptedSave.h),
// keeping its old bytes aside for a rewrite in place, making the new file
// beside it, writing the bytes and flushing them to the disk, or putting
// the new file in the old one's place.
enum class tbSaveStep { folder, open, lock, interrupted, keep, create, write, replace };

struct tbSaveFailure {
    tbSaveStep step;
    int code;  // the errno code; 0 when the text says why
    // The writer knows the file that was there holds what it held before
    // (false when a rewrite in place failed and its old bytes could not be
    // put back, or when its bytes went to a file no longer at the name).
    bool unchanged = false;
};

// Notes the first save that fails while it lives, for a command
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
