// Stamps: how the editor tells a file it made (a temporary, a copy of a
// file's old bytes, a staging folder) from anything else at a look-alike
// name. A name, an owner or a mode is no proof: anyone can plant a file
// named so in a shared folder, an unpacked archive brings back any name and
// mode, and an inode number is public (ls -i) and reused.
//
// - The writer chooses the name itself (a prefix and a random id) and makes
//   the file with O_CREAT|O_EXCL|O_NOFOLLOW (a folder: mkdirat), or links a
//   file it made with no name (O_TMPFILE) there, so it is never an existing
//   file.
// - It then writes a record of it, the stamp, in the user's own stamp
//   folder: <state home>/<program>/stamps ($XDG_STATE_HOME, else
//   $HOME/.local/state), a folder only this user may enter (0700, the
//   user's, no link on its last two steps). The state home is the
//   effective user's own whoever started the program: a folder is made only
//   in a folder that user owns (or one anyone may write, as /tmp), never in
//   another user's home, and where the variables lead to another
//   user's folder (`sudo -E` keeps the user's HOME) the password database's
//   home of the effective user holds it. A folder of the program's own there
//   that another user owns (a start as root left it) is moved aside by a
//   rename (to its name, '.' and its owner's) when a writer makes the book,
//   and a new one is made. Where the state home itself is another user's
//   folder in the user's own home (a `sudo -E` of another tool left
//   ~/.local/state root's), the program's state goes in
//   <home>/.<program>-state instead, and the book says so. The stamp holds the folder the file was made in
//   (device and inode), its name there, its own identity (device and
//   inode) and those of the file it belongs to, with that file's path to
//   tell the user (and to find the stamped file beside it again through
//   another of that file's names).
// - A stamp's file name is its id, its kind, and the identities it is
//   looked up by (its folder's and its file's), so a look lists the names
//   and reads only the stamps that may be the ones it wants: however many
//   stale stamps pile up, a save reads its own. A stamp an earlier version
//   named by its id alone is read once and renamed so.
// - A file counts as the writer's own only when a stamp of the kind wanted
//   names its folder, its name and its own identity: what anyone else
//   planted, or an archive unpacked, can carry none, as only this user
//   writes the stamp folder.
// - Where a name must not be replaced (a copy of old bytes put in place),
//   renameNoReplace (renames.h) moves it, failing with EEXIST rather than
//   replacing whatever is there.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sys/fileDescriptor.h"

namespace sys {

struct Stamp {
    std::string id;    // 32 hex digits (getrandom), unique to the stamp
    std::string kind;  // what the file is for, one word of a-z and '-' ("temporary", "old-bytes")
    dev_t folderDevice = 0;  // the folder the file was made in
    ino_t folderInode = 0;
    std::string name;  // the file's name in that folder (chosen by the writer)
    dev_t device = 0;  // the file's own identity
    ino_t inode = 0;
    dev_t targetDevice = 0;  // the file it belongs to (0, 0: none)
    ino_t targetInode = 0;
    std::string targetPath;  // that file's path when stamped (to tell the user)
    // What the file it belongs to is to hold once the work the stamp covers
    // is done (a hash the writer chooses; "" when none is noted), so whether
    // that work ended is told by what the file holds.
    std::string outcome;
    // When the file it belongs to was made (fileBirth; "" when not noted):
    // a file made later at that file's device and inode is another file.
    std::string targetBirth;
    // When the folder it names was last looked for and not found (0:
    // never), so a folder gone is not searched for at every save.
    time_t searched = 0;
    // When the stamp was written (read from its file; not part of its text).
    time_t written = 0;
};

// What a stamp's file name tells of it without its being read: enough to
// choose the stamps a look wants.
struct StampLabel {
    std::string file;  // the stamp's file name in the book, its id first
    std::string kind;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    dev_t targetDevice = 0;
    ino_t targetInode = 0;

    std::string id() const { return file.substr(0, 32); }
};

// A new random id: 32 hex digits.
std::string newStampId();

// The file name the book gives `stamp`, and the label such a name tells
// (nothing when it is no such name).
std::string stampFileName(const Stamp& stamp);
std::optional<StampLabel> stampLabelFromFileName(const std::string& file);

// A stamp's text as its file holds it, and the stamp named `id` read back
// from such a text (nothing when it is no whole stamp).
std::string stampText(const Stamp& stamp);
std::optional<Stamp> stampFromText(const std::string& id, const std::string& text);

// The stamp of the file `fd`, made as `name` in the open folder `folder`,
// belonging to the file `target` (nullptr: none) at `targetPath`; `id` is
// the one its name was made with. Nothing when a status cannot be read.
std::optional<Stamp> stampOf(const std::string& kind, const std::string& id, int folder, const std::string& name,
                             int fd, const struct stat* target, const std::string& targetPath);

// Whether a stamp book is made when missing: a writer about to stamp makes
// it; a look for stamps needs only what is there (none, when it is not); a
// file of the program's own beside the book (a lock) needs the program's
// state folder alone, made when missing, and no book in it.
enum class StampBookOpening { make, existing, folderOnly };

// A folder moved aside: where it was, where it is, whose it is.
struct MovedFolder {
    std::string from;
    std::string to;
    uid_t owner = 0;
};

// How many times a book of this process listed its folder: what a piece of
// work costs in listings, whatever the book holds, for tests to count.
uint64_t stampBookListings();

// The user's own stamp folder (see above).
class StampBook {
public:
    // Opens (makes when missing, by `opening`) <state home>/`program`/stamps;
    // isOpen() is false when it is not the user's own folder, cannot be
    // made, or (`existing`) is not there. With `folderOnly` only
    // <state home>/`program` is opened (programFolder()), and isOpen() is
    // false.
    explicit StampBook(const std::string& program, StampBookOpening opening = StampBookOpening::make);

    bool isOpen() const { return m_folder.isOpen(); }
    // Why the book is not open, for the user: the folder at fault, its owner
    // or the system's reason, and what to do about it ("" when open, or
    // when a book looked for only is not there).
    const std::string& whyNotOpen() const { return m_whyNotOpen; }
    // The program's own state folder (<state home>/`program`, 0700), open
    // for files of its own beside the stamps (-1 when not open).
    int programFolder() const { return m_program.get(); }
    const std::string& programFolderPath() const { return m_programPath; }
    // The folder another user owned at the program's folder (or its stamps
    // folder) that this opening moved aside to make its own (`to` is ""
    // when none was).
    const MovedFolder& movedAside() const { return m_movedAside; }
    // Where the state home is another user's folder in the user's own home
    // (`from`, owned by `owner`), the folder of the user's own home that
    // holds the program's state instead (`to`: <home>/.<program>-state);
    // `to` is "" when the state home is used.
    const MovedFolder& elsewhere() const { return m_elsewhere; }

    // The book the user's home kept while the state home was another
    // user's folder (<home>/.<program>-state, as elsewhere() names it),
    // when it is there and the user's alone; looked for only, never made.
    // What was noted there is the user's still, and found nowhere else: a
    // book in the state home takes it in once that home is usable again.
    static StampBook keptElsewhere(const std::string& program);

    // Writes `stamp` under its id and ".partial" (O_EXCL, locked) and names
    // it (stampFileName) once whole, never over another; flushed to the
    // disk with the folder when `durable`. 0 or the errno code.
    int record(const Stamp& stamp, bool durable) const;
    // Writes `stamp` again under its own name, as it is now (a note added
    // to it): 0 or the errno code. One forgotten meanwhile stays forgotten.
    int rewrite(const Stamp& stamp) const;
    // Removes the stamp, if it is there.
    void forget(const Stamp& stamp) const;
    // The labels of the stamps of `kind`, from the folder's names alone.
    // What a killed writer left goes: a ".partial" no writer holds, a file
    // named by a bare id that holds no stamp.
    std::vector<StampLabel> labels(const std::string& kind) const;
    // The stamp a label names (a stamp file is read only as far as a stamp
    // can reach); one whose file holds no stamp, or another stamp than its
    // name says, goes.
    std::optional<Stamp> read(const StampLabel& label) const;
    // Every stamp of `kind`.
    std::vector<Stamp> all(const std::string& kind) const;
    // Every stamp, whatever its kind (the folder listed afresh).
    std::vector<Stamp> everyStamp() const;
    // From now on the folder is listed once, at the next look, each stamp
    // file is read at most once, and what this book records or forgets is
    // kept in step with that reading: for one piece of work (a save) that
    // looks many times, and to which stamps another process writes
    // meanwhile are no news.
    void readOnce() { m_readOnce = true; }
    // Every stamp of `kind` belonging to the open file `target` (open in
    // any way; by identity, whatever name it was reached by), and not to a
    // file at its device and inode before it: the birth the stamp notes is
    // the file's, or where it notes none (an earlier version's), the file
    // was not made after the stamp was written.
    std::vector<Stamp> of(const std::string& kind, int target) const;
    // The stamp of `kind` of the entry `name` in the open folder `folder`
    // when it is one this user's editor made: the stamp names that folder,
    // that name and the entry's identity as it is now (no link followed).
    std::optional<Stamp> find(int folder, const std::string& name, const std::string& kind) const;

private:
    StampBook() = default;

    FileDescriptor m_program;
    std::string m_programPath;
    FileDescriptor m_folder;
    std::string m_whyNotOpen;
    MovedFolder m_movedAside;
    MovedFolder m_elsewhere;
    bool m_readOnce = false;
    // With readOnce: the one listing, the stamps read since (by file name;
    // nothing for a file that held none), and the files forgotten since.
    mutable std::optional<std::vector<StampLabel>> m_listed;
    mutable std::unordered_map<std::string, std::optional<Stamp>> m_read;
    mutable std::unordered_set<std::string> m_forgotten;

    // The labels of every stamp in the folder (what a killed writer left
    // swept, and a stamp named by its id alone renamed by its label, its
    // stamp then kept in `m_read`).
    std::vector<StampLabel> list() const;
    // The stamp file `file` read (a broken one removed).
    std::optional<Stamp> readFile(const std::string& file) const;
};

}  // namespace sys
