// The hash the export's record keeps of the bytes of each file it wrote:
// XXH64 with seed 0, 64 bits. It takes the bytes eight at a time in four
// independent lanes, so a file is hashed at about the speed memory is read;
// FNV-1a (tbBytesHash, tbNewBytesNote.h) takes them one at a time through
// one multiplication each, and hashing an export's pictures that way took
// longer than writing them.
//
// Fed in pieces of any size, in order, it gives the hash of all of them in
// a row: a file is hashed as it is written, from the bytes in memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

class tbWordsHash {
public:
    tbWordsHash();

    void add(std::string_view bytes);
    // Adds what the open file `fd` holds from `from` up to `to` (to its end
    // when -1); false when it cannot be read, or ends before `to`.
    bool addFile(int fd, off_t from = 0, off_t to = -1);
    // The hash of all the bytes added so far.
    uint64_t value() const;

private:
    static constexpr size_t kStripe = 32;  // four lanes of one 8-byte word each

    void addStripe(const unsigned char* stripe);

    uint64_t m_lanes[4];
    unsigned char m_held[kStripe];  // the start of a stripe not yet whole
    size_t m_heldSize = 0;
    uint64_t m_total = 0;  // bytes added
};
