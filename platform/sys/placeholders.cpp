/*
 * Stamps a placeholder folder before it exists, notes its own identity once it is made, and
 * forgets the stamp when the move ends. After a kill, removePlaceholder weighs the stamps left in
 * the book against what stands at the name. The constructor must run before mkdirat, and made()
 * after that folder's lstat.
 */
#include "platform/sys/placeholders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace sys {

PlaceholderStamp::PlaceholderStamp(const StampBook* book, int folder, const std::string& name) : m_book(book) {
    if (!m_book) return;
    struct stat where {};
    if (::fstat(folder, &where) != 0) {
        m_error = errno;
        // A failed stamp clears the book, so made() and the destructor then do nothing.
        m_book = nullptr;
        return;
    }
    m_stamp.id = newStampId();
    m_stamp.kind = kPlaceholderStamp;
    m_stamp.folderDevice = where.st_dev;
    m_stamp.folderInode = where.st_ino;
    m_stamp.name = name;
    // Its own identity stays 0, 0 until the placeholder is made.
    if ((m_error = m_book->record(m_stamp, true)) != 0) m_book = nullptr;
}

PlaceholderStamp::~PlaceholderStamp() {
    if (m_book) m_book->forget(m_stamp);
}

void PlaceholderStamp::made(const struct stat& made) {
    if (!m_book) return;
    m_stamp.device = made.st_dev;
    m_stamp.inode = made.st_ino;
    m_book->rewrite(m_stamp);
}

bool removePlaceholder(const StampBook& book, int folder, const std::string& name) {
    struct stat where {}, entry {};
    if (!book.isOpen() || ::fstat(folder, &where) != 0) return false;
    std::vector<Stamp> stamps;
    for (const StampLabel& label : book.labels({kPlaceholderStamp}))
        if (label.folderDevice == where.st_dev && label.folderInode == where.st_ino)
            if (std::optional<Stamp> stamp = book.read(label); stamp && stamp->name == name)
                stamps.push_back(std::move(*stamp));
    // Only a real folder (lstat, so never a link) of this user's counts; rmdir then refuses one
    // with anything in it.
    const bool own = ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(entry.st_mode) &&
                     entry.st_uid == ::geteuid();
    const auto proves = [&](const Stamp& stamp) {
        // Inode 0 means the kill came before made() noted the identity, so the folder and the name
        // alone prove it.
        return stamp.inode == 0 || (stamp.device == entry.st_dev && stamp.inode == entry.st_ino);
    };
    const bool removed = own && std::any_of(stamps.begin(), stamps.end(), proves) &&
                         ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
    // Each matching stamp is forgotten whether or not the folder went, since the look has settled
    // it.
    for (const Stamp& stamp : stamps) book.forget(stamp);
    return removed;
}

}  // namespace sys
