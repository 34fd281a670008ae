// What a rewrite in place (tbAtomicSave.h) notes in its stamp of the bytes
// it is about to write, before the first of them is written: their hash
// as a whole, their size and a hash of each block of them. With the copy
// of the old bytes that the stamp keeps (tbKeptBytes.h), what the file
// holds later tells how that save ended, whatever the file's times say:
//
// - the new bytes whole: it ended, and its copy may go unasked;
// - what a stopped rewrite leaves: the new bytes from the start up to
//   where it stopped, then the old bytes from there on (the file as long
//   as the old bytes; past their end, as long as the new bytes written,
//   as the bytes are written from the start and cut to size only once
//   whole). That it holds the new bytes up to there is proven by their
//   hashes alone, so only where it stopped at a block's end: a kill stops
//   a write only between pages (4 KiB), and blocks are of one page up to
//   128 pages of new bytes;
// - anything else: the file was changed after that save (perhaps by
//   another program), whatever its size. So is a rewrite stopped inside a
//   block of several pages (new bytes of more than 512 KiB), which nothing
//   proves to hold the new bytes there: told as changed, both byte sets
//   are kept, and none is lost.
//
// A file that holds the new bytes' blocks where they agree with the old
// ones cannot tell which it holds; that is no loss, as both are the same.
// The note is one word and a few thousand characters at most, whatever
// the bytes' size: at most 128 blocks, of 4 KiB or more (an earlier
// version's, of 64 KiB or more, still reads). A note of the editor's
// first version holds the whole hash alone: it tells only whether the
// file holds the new bytes whole.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The hash the note keeps of bytes: FNV-1a, 64 bits.
class tbBytesHash {
public:
    void add(std::string_view bytes);
    // Adds what the open file `fd` holds from `from` up to `to` (to its end
    // when -1); false when it cannot be read, or ends before `to`.
    bool addFile(int fd, off_t from = 0, off_t to = -1);
    uint64_t value() const { return m_state; }
    std::string text() const;

private:
    uint64_t m_state = 14695981039346656037ull;
};

class tbNewBytesNote {
public:
    // The note of `bytes`.
    explicit tbNewBytesNote(std::string_view bytes);
    // The note a stamp holds (its text); one that is no note tells nothing.
    static tbNewBytesNote fromText(const std::string& text);
    std::string text() const;

    // Whether the open file `fd` (open for reading) holds the bytes whole.
    bool heldWhole(int fd) const;
    // Whether the open file `fd` holds what a rewrite of them over the old
    // bytes `old` (an open copy) leaves when it is stopped (see above).
    bool leftByStoppedRewrite(int fd, int old) const;

private:
    tbNewBytesNote() = default;

    std::string m_whole;  // tbBytesHash text of them whole
    off_t m_size = -1;    // -1: not noted (an earlier version's note)
    off_t m_block = 0;
    std::vector<uint64_t> m_blocks;
};
