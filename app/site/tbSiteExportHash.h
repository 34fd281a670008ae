// tbSiteExportHash: the export's hashes, in one place.
//
// The record the export keeps of each file it wrote holds the XXH64 (seed
// 0, 64 bits) of the file's bytes, by Debian's libxxhash: it takes the
// bytes eight at a time in four independent lanes, so a file is hashed at
// about the speed memory is read. Fed in pieces of any size, in order, it
// gives the hash of all of them in a row: a file is hashed as it is
// written, from the bytes in memory.
//
// FNV-1a (tbBytesHash, tbNewBytesNote.h) takes bytes one at a time through
// one multiplication each: too slow for pictures, but the earlier exports'
// records hold it, short names cost it nothing, and the export's lock file
// is named by it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "app/site/tbSiteExportRecord.h"

struct XXH64_state_s;

class tbSiteExportHash {
public:
    tbSiteExportHash();
    ~tbSiteExportHash();

    void add(std::string_view bytes);
    // Adds what the open file `fd` holds from `from` up to `to` (to its end
    // when -1); false when it cannot be read, or ends before `to`.
    bool addFile(int fd, off_t from = 0, off_t to = -1);
    // The hash of all the bytes added so far.
    uint64_t value() const;

private:
    struct Free {
        void operator()(XXH64_state_s* state) const;
    };
    std::unique_ptr<XXH64_state_s, Free> m_state;
};

// The hash by `kind` of what the open file `fd` holds from its start to
// `size`; nothing when it holds fewer bytes or cannot be read.
std::optional<uint64_t> tbSiteHashOfFile(tbSiteRecordHash kind, int fd, off_t size);

// The 64-bit FNV-1a of a site's folder name, so that any name fits in the
// name of a file of the export's own.
uint64_t tbSiteNameHash(std::string_view name);
