// The record an export keeps of the files it wrote, as a package manager
// keeps the list of the files it installed: the next export of the site
// takes away only what this record names and what is still that very file
// with those very bytes. A name, a time or an inode number alone is a
// look-alike anyone can give a file; the builder's own files wear them too.
//
// The record lies in the site folder as kSiteRecordName, a file of the
// exporting user's, so any later export of the site, by any user, reads
// it. It proves only files owned by its own owner: whoever may write the
// site folder may write a record there, but cannot make another user's
// file theirs.
//
// Its text: the line "tolvane-site-record 2", then one line a file:
//   <device> <inode> <size in bytes> <mtime seconds> <mtime nanoseconds>
//   <hash>:<the hash of the bytes, 16 hex digits> <name>
// numbers in decimal, the hash named ("xxh64", what an export makes now;
// "fnv1a64", what an earlier export made, carried over for a file it
// wrote that stays), the name relative to the site folder ("x.dds",
// "high/x.dds") with '\' written "\\" and a line break "\n". The
// earlier exports' record, "tolvane-site-record 1", has the FNV-1a 64
// hex digits alone in the hash's place, and still reads. A record is at
// most kSiteRecordMostBytes; anything that is not such a text whole is no
// record, and proves nothing.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char kSiteRecordName[] = ".tolvane-site-record";
// Far more than an export's few dozen files need; a larger file is read no
// further and proves nothing.
inline constexpr uint64_t kSiteRecordMostBytes = 64 * 1024;

// The hashes a record names for a file's bytes: each file is checked with
// the one its record names.
enum class tbSiteRecordHash {
    Fnv1a64,  // tbBytesHash (tbNewBytesNote.h), a byte at a time
    Xxh64,    // tbSiteExportHash.h, words in four lanes: what an export makes
};

struct tbSiteRecordFile {
    std::string name;  // relative to the site folder
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;            // bytes
    int64_t modifiedSeconds = 0;  // st_mtim
    int64_t modifiedNanoseconds = 0;
    tbSiteRecordHash hashKind = tbSiteRecordHash::Xxh64;
    uint64_t hash = 0;  // of its bytes, by hashKind

    bool operator==(const tbSiteRecordFile&) const = default;
};

// The entry of the file `name` whose lstat is `status` and whose bytes hash
// to `hash` by `kind`.
tbSiteRecordFile tbSiteRecordFileOf(const std::string& name, const struct stat& status, tbSiteRecordHash kind,
                                    uint64_t hash);

// Whether `status` (an lstat) is of the very file `recorded` names, as the
// record's owner `owner` left it: a regular file of that owner's with the
// recorded identity, size and time. Its bytes are still to be compared.
bool tbSiteRecordIdentityHolds(const tbSiteRecordFile& recorded, const struct stat& status, uid_t owner);

std::string tbSiteRecordText(const std::vector<tbSiteRecordFile>& files);
// The files a record's text names; nothing when it is no whole record.
std::optional<std::vector<tbSiteRecordFile>> tbSiteRecordFromText(std::string_view text);

// The record in the open site folder `folder`, read through a small buffer
// and no further than a record can reach (a large file planted at its name
// costs nothing), with its status in `record`; nothing when there is no
// whole record there.
std::optional<std::vector<tbSiteRecordFile>> tbReadSiteRecord(int folder, struct stat& record);
