// The record an export keeps of the files it wrote, as a package manager
// keeps the list of the files it installed: the next export of the site
// takes away only what this record names at that name, and only while the
// file there holds exactly the recorded bytes. A name, a time, an owner or
// an inode number is a look-alike anyone can give a file; the builder's own
// files wear them too.
//
// The record is the exporting user's own and lies in that user's state
// folder (tbSiteRecordStore.h), never in the site folder: whatever lies
// there can be arranged by anyone who may write the site folder, so
// nothing there is evidence of anything.
//
// Its text: the line "tolvane-site-record 3", the line "site <the site
// folder's path>", then one line a file:
//   <size in bytes> <hash>:<the hash of the bytes, 16 hex digits> <name>
// the size in decimal, the hash named ("xxh64", what an export makes;
// "fnv1a64" still reads), the name relative to the site folder ("x.dds",
// "high/x.dds"); the path and the names with '\' written "\\" and a line
// break "\n". A record is at most kSiteRecordMostBytes; anything that is
// not such a text whole is no record, and proves nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Far more than an export's few dozen files need; a larger file is read no
// further and proves nothing.
inline constexpr uint64_t kSiteRecordMostBytes = 64 * 1024;

// The hashes a record may name for a file's bytes: each file is checked
// with the one its record names.
enum class tbSiteRecordHash {
    Fnv1a64,  // tbBytesHash (tbNewBytesNote.h), a byte at a time
    Xxh64,    // tbSiteExportHash.h, words in four lanes: what an export makes
};

struct tbSiteRecordFile {
    std::string name;  // relative to the site folder
    uint64_t size = 0;  // bytes
    tbSiteRecordHash hashKind = tbSiteRecordHash::Xxh64;
    uint64_t hash = 0;  // of its bytes, by hashKind

    bool operator==(const tbSiteRecordFile&) const = default;
};

struct tbSiteRecord {
    std::string site;  // the site folder's path, as the export found it
    std::vector<tbSiteRecordFile> files;

    bool operator==(const tbSiteRecord&) const = default;
};

std::string tbSiteRecordText(const tbSiteRecord& record);
// The record a text holds; nothing when it is no whole record.
std::optional<tbSiteRecord> tbSiteRecordFromText(std::string_view text);

// One file's size and hash as one word ("xxh64:<16 hex digits>:<size>"),
// the note a stamp of a file about to be removed keeps, and the file
// `name` such a word proves (nothing when it is no such word).
std::string tbSiteRecordWord(const tbSiteRecordFile& file);
std::optional<tbSiteRecordFile> tbSiteRecordFileFromWord(const std::string& name, std::string_view word);
