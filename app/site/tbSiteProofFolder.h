// Where an export removes a file of an earlier site folder: the file is
// first moved into a folder only this user may enter, made fresh beside it
// (".tolvane-proof-<id>", mode 0700, no one else holding it open), checked
// there and only then unlinked. Nothing can put another file at its name
// between the check and the unlink, nor change the name's file: whoever
// may write the site folder, or holds one of its folders open, cannot
// reach into that folder. A file that fails the check is moved back.
//
// The folder is stamped ("site-proof") before anything is moved into it:
// whatever it holds came from the folder it lies in, under the same name.
// A kill with a file inside it leaves it for the next start, which moves
// it back (tbPutBackProofFolders) before it judges anything.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/stamps.h"

inline constexpr const char kProofFolderPrefix[] = ".tolvane-proof-";
inline constexpr const char kStampProof[] = "site-proof";

class tbSiteProofFolder {
public:
    // For files of the open folder `holder`; the folder is made when it is
    // first needed, and goes (with its stamp) once empty.
    tbSiteProofFolder(const sys::StampBook& book, int holder) : m_book(book), m_holder(holder) {}
    ~tbSiteProofFolder();
    tbSiteProofFolder(const tbSiteProofFolder&) = delete;
    tbSiteProofFolder& operator=(const tbSiteProofFolder&) = delete;

    enum class Outcome {
        removed,  // proven, and unlinked
        kept,     // not proven (or not moved in at all): at its name again
        inside,   // not proven, and its name was taken meanwhile: it stays in the proof folder
    };
    // Moves the entry `name` in and removes it when `proven` holds of it
    // there (given the proof folder, open, and the name in it; it must
    // follow no link).
    using Proof = std::function<bool(int folder, const std::string& name)>;
    Outcome removeIfProven(const std::string& name, const Proof& proven);
    // The proof folder's name in the holder ("" before it is made).
    const std::string& name() const { return m_name; }

private:
    bool make();

    const sys::StampBook& m_book;
    int m_holder;
    std::string m_name;
    sys::FileDescriptor m_folder;
    std::optional<sys::Stamp> m_stamp;
};

// Moves what each proof folder in the open folder `holder` that this
// user's stamp proves holds back to its name there, and removes the proof
// folder with its stamp once empty; an unstamped one of the user's own
// (a kill before its stamp) goes when empty. Whether `name` is such a proof folder
// (which the caller then leaves alone).
void tbPutBackProofFolders(const sys::StampBook& book, int holder);
bool tbIsProofFolder(const sys::StampBook& book, int holder, const std::string& name);
