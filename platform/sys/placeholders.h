// Placeholders: the empty folder renameNoReplace (renames.h) makes at a
// folder's new name where the kernel takes no rename flags, for a plain
// rename to replace. A kill between the two steps leaves it, empty, at that
// name, where it looks like any empty folder someone made there since: only
// a stamp tells it apart.
//
// A writer that gives renameNoReplace its stamp book has each placeholder
// stamped there before it is made (kind kPlaceholderStamp: the folder and
// the name; the placeholder's own identity is noted in it once made), and
// the stamp forgotten once the rename took its place or the placeholder
// went again. Whoever finds an empty folder at such a name after a kill
// removes it only where such a stamp proves it the placeholder
// (removePlaceholder); any other folder there is whoever made it's.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/sys/stamps.h"

namespace sys {

// The kind of a placeholder's stamp.
inline constexpr char kPlaceholderStamp[] = "placeholder";

// The stamp of one placeholder for as long as one move lasts: recorded
// (flushed to the disk) when made with a book, forgotten when it goes. A
// kill leaves it in the book.
class PlaceholderStamp {
public:
    // Stamps the placeholder about to be made as `name` in the open folder
    // `folder` in `book` (nullptr: nothing is stamped).
    PlaceholderStamp(const StampBook* book, int folder, const std::string& name);
    ~PlaceholderStamp();
    PlaceholderStamp(const PlaceholderStamp&) = delete;
    PlaceholderStamp& operator=(const PlaceholderStamp&) = delete;

    // 0, or the errno code of a stamp that could not be written: the
    // placeholder is then not to be made.
    int error() const { return m_error; }
    // Notes the made placeholder's identity (`made`, its lstat) in the stamp.
    void made(const struct stat& made);

private:
    const StampBook* m_book;
    Stamp m_stamp;
    int m_error = 0;
};

// Removes the folder `name` in the open folder `folder` when a stamp of
// `book` proves it a placeholder a kill left: a folder of this user's
// (rmdir takes only an empty one) that the stamp names by its folder, its
// name and its identity. Where the kill came between the stamp and the
// noting of that identity, the folder and the name alone prove it. Every
// placeholder stamp of that name is settled by the look, and forgotten.
// True when it went.
bool removePlaceholder(const StampBook& book, int folder, const std::string& name);

}  // namespace sys
