// The temporary files of the file writer (tbAtomicSave.h).
//
// A temporary is made with no name where it can be (O_TMPFILE); it is
// named, once whole and stamped, ".tolvane-save-" and six random letters or
// digits: a hidden name no user types, of the same length whatever the target's name
// (a target whose name is as long as the system allows still has room for
// one beside it). Its maker holds a kernel lock (flock) on it for as long as
// it is a temporary, so whether anyone still writes it is what the kernel
// says: the lock goes when its holder ends, however it ends. A temporary
// whose lock can be taken was left by a save that was killed, and goes;
// but only one this user's editor stamped (platform/sys/stamps.h) and
// that is still the very file stamped, with one name (or a second one that
// a stamp of a copy of old bytes names: the copy it was becoming when a
// kill came between the link and the unlink of renameNoReplace's fallback,
// whose temporary's name goes): neither its name,
// owner nor mode is proof (a save gives the temporary the file's owner and
// mode before it takes the file's place; anyone can plant a look-alike), so
// a file whose name merely has the shape is never touched.
#pragma once

#include <optional>
#include <string>

#include "platform/sys/stamps.h"

inline constexpr const char kSaveStampTemporary[] = "temporary";

inline constexpr const char kSaveTemporaryPrefix[] = ".tolvane-save-";

// An open, locked temporary in an open folder. Closing it (or its going)
// removes it unless it was kept.
//
// With a stamp book it is made with no name (O_TMPFILE) where the file
// system allows: a kill while it is written leaves nothing. Once whole it
// is stamped, then given its name (giveName), so from the moment it has a
// name the next save knows it for the writer's own. Without O_TMPFILE it
// is stamped by its folder and name before it is made with that name, and
// stamped by its identity too once made; without a book (a probe that reads
// it back by its name) it is named at once.
class tbSaveTemporary {
public:
    // Makes a new temporary in `folder` (an open folder's descriptor),
    // readable and writable by its owner only (O_CREAT|O_EXCL|O_NOFOLLOW, or
    // O_TMPFILE: never an existing file, never through a link), locks it and
    // stamps it in `stamps` (when given and open). On failure isOpen() is
    // false and error() has the errno code.
    tbSaveTemporary(const std::string& target, int folder, const sys::StampBook* stamps = nullptr);
    ~tbSaveTemporary();
    tbSaveTemporary(const tbSaveTemporary&) = delete;
    tbSaveTemporary& operator=(const tbSaveTemporary&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int error() const { return m_error; }
    int fd() const { return m_fd; }
    // Its name in the folder ("" until it has one).
    const std::string& name() const { return m_name; }
    // Gives a temporary made with no name a stamped name, to take another's
    // place by: 0 or the errno code.
    int giveName();

    // The temporary now has another name (it took the target's place, or
    // is kept under a stamp of another kind): closing it only lets the
    // lock go.
    void keep();

private:
    void stamp(const std::string& name);
    void forgetStamp();

    int m_folder;
    const sys::StampBook* m_stamps;
    std::string m_target;
    std::optional<sys::Stamp> m_stamp;  // its stamp in m_stamps, while it has one
    int m_fd = -1;
    int m_error = 0;
    std::string m_name;
};

// Removes the temporaries in `folder` (an open folder's descriptor) that no
// one holds: those stamped in `stamps` whose lock can be taken (one stamped
// only before it was made: when it is as its maker made it, the user's,
// mode 0600, made after that stamp). Nothing else is looked at; stamps of
// temporaries that are gone are forgotten.
void tbRemoveAbandonedSaveTemporaries(int folder, const sys::StampBook& stamps);
