#include "app/shell/tbNewBytesNote.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "app/shell/tbFilePieces.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr size_t kHexDigits = 16;
constexpr char kSeparator = ',';
// The kernel copies a write into the file a page at a time (or a larger
// folio of whole pages), and a kill stops it only between them: a stopped
// rewrite holds new pages, then old ones, never a page of neither.
// Blocks of at least one page, so that every point a kill can stop a
// rewrite of up to kMostBlocks pages at is one the note can prove; twice
// as large, and again, until the bytes take no more than kMostBlocks.
constexpr off_t kSmallestBlock = 4 << 10;
constexpr size_t kMostBlocks = 128;
// The smallest block of the editor's earlier notes, still read.
constexpr off_t kEarlierSmallestBlock = 64 << 10;
// No save writes more: a note that says so is no note (and its sums stay
// far from overflowing).
constexpr off_t kMostBytes = off_t(1) << 50;

std::string hex(uint64_t value) {
    std::string out;
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
    return out;
}

bool fromHex(std::string_view text, uint64_t& value) {
    value = 0;
    for (const char digit : text) {
        const char* at = std::strchr(kHex, digit);
        if (!digit || !at) return false;
        value = value << 4 | uint64_t(at - kHex);
    }
    return true;
}

off_t blockFor(off_t size, off_t smallest = kSmallestBlock) {
    off_t block = smallest;
    while (size > block * off_t(kMostBlocks)) block *= 2;
    return block;
}

// Whether the open files `a` and `b` hold the same bytes from `from` up to `to`.
bool sameBytes(int a, int b, off_t from, off_t to) {
    std::vector<char> x(1 << 16), y(1 << 16);
    while (from < to) {
        const size_t want = size_t(std::min<off_t>(to - from, off_t(x.size())));
        const ssize_t n = ::pread(a, x.data(), want, from);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || ::pread(b, y.data(), size_t(n), from) != n || std::memcmp(x.data(), y.data(), size_t(n)) != 0)
            return false;
        from += n;
    }
    return true;
}

}  // namespace

void tbBytesHash::add(std::string_view bytes) {
    // What a torn file holds is told from the new bytes by chance alone once
    // in 2^64; no one gains by forging it, as whoever may write the file may
    // write anything there.
    for (const char byte : bytes) m_state = (m_state ^ uint8_t(byte)) * 1099511628211ull;
}

bool tbBytesHash::addFile(int fd, off_t from, off_t to) {
    return tbReadFilePieces(fd, from, to, [this](std::string_view bytes) { add(bytes); });
}

std::string tbBytesHash::text() const { return "fnv1a64:" + hex(m_state); }

tbNewBytesNote::tbNewBytesNote(std::string_view bytes)
    : m_size(off_t(bytes.size())), m_block(blockFor(off_t(bytes.size()))) {
    tbBytesHash whole;
    whole.add(bytes);
    m_whole = whole.text();
    for (size_t at = 0; at < bytes.size(); at += size_t(m_block)) {
        tbBytesHash block;
        block.add(bytes.substr(at, size_t(m_block)));
        m_blocks.push_back(block.value());
    }
}

tbNewBytesNote tbNewBytesNote::fromText(const std::string& text) {
    tbNewBytesNote note;
    const size_t end = text.find(kSeparator);
    note.m_whole = text.substr(0, end);
    if (end == std::string::npos) return note;
    // "<whole>,<size>,<block>,<the blocks' hashes>"; anything else is no
    // more than its whole hash.
    const char* at = text.data() + end + 1;
    const char* const last = text.data() + text.size();
    off_t size = -1, block = 0;
    for (off_t* field : {&size, &block}) {
        const std::from_chars_result read = std::from_chars(at, last, *field);
        if (read.ec != std::errc() || read.ptr == last || *read.ptr != kSeparator) return note;
        at = read.ptr + 1;
    }
    if (size < 0 || size > kMostBytes || (block != blockFor(size) && block != blockFor(size, kEarlierSmallestBlock)))
        return note;
    const std::string_view hashes(at, size_t(last - at));
    if (hashes.size() != size_t((size + block - 1) / block) * kHexDigits) return note;
    for (size_t from = 0; from < hashes.size(); from += kHexDigits) {
        uint64_t value = 0;
        if (!fromHex(hashes.substr(from, kHexDigits), value)) return note;
        note.m_blocks.push_back(value);
    }
    note.m_size = size;
    note.m_block = block;
    return note;
}

std::string tbNewBytesNote::text() const {
    std::string out = m_whole;
    if (m_size < 0) return out;
    out += kSeparator + std::to_string(m_size) + kSeparator + std::to_string(m_block) + kSeparator;
    for (const uint64_t block : m_blocks) out += hex(block);
    return out;
}

bool tbNewBytesNote::heldWhole(int fd) const {
    tbBytesHash now;
    return !m_whole.empty() && now.addFile(fd) && now.text() == m_whole;
}

bool tbNewBytesNote::leftByStoppedRewrite(int fd, int old) const {
    struct stat file {}, kept {};
    if (m_size < 0 || ::fstat(fd, &file) != 0 || ::fstat(old, &kept) != 0) return false;
    // How far the file holds the new bytes from the start, as their hashes
    // prove it: a whole number of blocks, or all of them. A stopped rewrite
    // stops at one of these points where its blocks are of one page (a kill
    // stops a write only between pages); where a block is larger, or the
    // cut is elsewhere, nothing proves the bytes before it are the new
    // ones, and the file is told as changed, so that both byte sets stay.
    off_t proven = 0;
    for (size_t block = 0; block < m_blocks.size(); ++block) {
        const off_t end = std::min(m_size, off_t(block + 1) * m_block);
        tbBytesHash held;
        if (file.st_size < end || !held.addFile(fd, proven, end) || held.value() != m_blocks[block]) break;
        proven = end;
    }
    // A proven point that is no cut of the writer's (new bytes and old
    // agreeing there) is as good as the cut itself: the file holds the same
    // either way. The old bytes follow from it to their end...
    if (file.st_size == kept.st_size) return sameBytes(fd, old, proven, file.st_size);
    // ...or, past their end, the file ends where the new bytes written end.
    return file.st_size > kept.st_size && file.st_size == proven;
}
