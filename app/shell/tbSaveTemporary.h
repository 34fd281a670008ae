// The temporary files of the file writer (tbAtomicSave.h).
//
// A temporary is named ".tolvane-save-" and six random letters or digits: a
// hidden name no user types, of the same length whatever the target's name
// (a target whose name is as long as the system allows still has room for
// one beside it). Its maker holds a kernel lock (flock) on it for as long as
// it is a temporary, so whether anyone still writes it is what the kernel
// says: the lock goes when its holder ends, however it ends. A temporary
// whose lock can be taken was left by a save that was killed, and goes;
// but only a file of exactly that shape, as its maker left it (a regular
// file of the user's own, mode 0600, one name): a user's file whose name
// merely starts the same way is never touched.
#pragma once

#include <string>

inline constexpr const char kSaveTemporaryPrefix[] = ".tolvane-save-";

// An open, locked temporary in an open folder. Closing it (or its going)
// removes it unless it was kept.
class tbSaveTemporary {
public:
    // Makes a new temporary in `folder` (an open folder's descriptor),
    // readable and writable by its owner only (O_CREAT|O_EXCL|O_NOFOLLOW:
    // never an existing file, never through a link), and locks it. On
    // failure isOpen() is false and error() has the errno code.
    tbSaveTemporary(const std::string& target, int folder);
    ~tbSaveTemporary();
    tbSaveTemporary(const tbSaveTemporary&) = delete;
    tbSaveTemporary& operator=(const tbSaveTemporary&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int error() const { return m_error; }
    int fd() const { return m_fd; }
    const std::string& name() const { return m_name; }

    // The temporary now has another name (it took the target's place) or
    // is kept: closing it only lets the lock go.
    void keep() { m_name.clear(); }

private:
    int m_folder;
    int m_fd = -1;
    int m_error = 0;
    std::string m_name;
};

// Removes the temporaries in `folder` (an open folder's descriptor) that no
// one holds: those of the shape above whose lock can be taken. Nothing else
// is looked at.
void tbRemoveAbandonedSaveTemporaries(int folder);
