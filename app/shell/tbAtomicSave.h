// The one writer of every file the editor saves or copies (projects,
// settings, exported pictures and sites): a failure never costs the file
// that was there, and a save keeps what the user set up around the file, as
// the desktop's own file replace does.
//
// - The bytes go to a temporary beside the target (tbSaveTemporary.h: a
//   hidden, locked file made with O_CREAT|O_EXCL|O_NOFOLLOW, readable by
//   its owner only), are written, checked and flushed to the disk, and only
//   then does the temporary take the target's place by a rename; the folder
//   is flushed after the rename, so a power cut cannot undo it. On any
//   failure the temporary goes and the target is untouched.
// - The new file gets the old one's permission bits, and its owner and
//   group where the user may set them (a new file: the usual 0666 less the
//   umask).
// - A target that is a symbolic link is written through: the file it points
//   to gets the new bytes and the link stays as it was.
// - A target with other hard links is rewritten in place, so every name
//   shows the new bytes; the old bytes are first copied to a temporary and
//   put back when the rewrite fails. Only when even that fails are they
//   kept beside it as "<name>~" (never over an existing file) and the reason
//   says so.
// - A folder that is missing is made; when it cannot be, its reason is told.
// - Before it writes, the writer removes the temporaries in the folder that
//   no save holds any more (their lock can be taken): those of a save that
//   was killed. A user's own files, whatever their names, are never touched.
//
// The system calls that can fail are behind tbSaveCalls.h, so tests can make
// a step fail as a full disk or an immutable file would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// True when `path` now holds exactly `bytes`; otherwise false with the
// system's reason in `error` (what failed and why, without the path).
bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Copies `source` over `target` the same way, so a copy that fails (a full
// disk, a killed program) leaves the target as it was, whole.
bool tbCopyFileAtomically(const std::string& source, const std::string& target, std::string* error = nullptr);

// The step a save or copy failed at: making the new file beside the target
// (or the folder it goes in), writing the bytes and flushing them to the
// disk, or putting the new file in the old one's place.
enum class tbSaveStep { create, write, replace };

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
