/*
 * Hashes a stream of bytes fed in pieces: add gathers them into 32-byte stripes, each whole stripe
 * folds its four little-endian 8-byte words into the four lanes, and the bytes short of a stripe
 * wait in m_held. value() reads that state without changing it, so it can be asked between adds:
 * it merges the lanes only once a whole stripe has gone in, adds the byte count, then folds in the
 * held bytes and mixes the result.
 */
#include "app/shell/tbWordsHash.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/shell/tbFilePieces.h"

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// Words are read little-endian, whatever the machine.
uint64_t word64(const unsigned char* at) {
    uint64_t value = 0;
    // Byte 7 is shifted in first and ends in the top byte, byte 0 in the bottom one, so the value
    // does not depend on the machine's byte order.
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

uint32_t word32(const unsigned char* at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

uint64_t round(uint64_t lane, uint64_t word) { return std::rotl(lane + word * kPrime2, 31) * kPrime1; }

uint64_t mergeLane(uint64_t hash, uint64_t lane) { return (hash ^ round(0, lane)) * kPrime1 + kPrime4; }

}  // namespace

// The lanes' starting values for seed 0.
tbWordsHash::tbWordsHash() : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void tbWordsHash::addStripe(const unsigned char* stripe) {
    for (int lane = 0; lane < 4; ++lane) m_lanes[lane] = round(m_lanes[lane], word64(stripe + 8 * lane));
}

void tbWordsHash::add(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    m_total += left;
    // Tops up a stripe begun by earlier calls: with 40 bytes and then 30, the first call takes one
    // stripe and holds 8, and the second takes 24 to finish it and holds the last 6.
    if (m_heldSize > 0) {
        const size_t taken = std::min(left, kStripe - m_heldSize);
        std::memcpy(m_held + m_heldSize, at, taken);
        m_heldSize += taken;
        at += taken;
        left -= taken;
        // Every byte was taken here; going on would set m_heldSize to the zero bytes left and drop
        // the held ones.
        if (m_heldSize < kStripe) return;
        addStripe(m_held);
        m_heldSize = 0;
    }
    for (; left >= kStripe; at += kStripe, left -= kStripe) addStripe(at);
    std::memcpy(m_held, at, left);
    m_heldSize = left;
}

bool tbWordsHash::addFile(int fd, off_t from, off_t to) {
    return tbReadFilePieces(fd, from, to, [this](std::string_view bytes) { add(bytes); });
}

uint64_t tbWordsHash::value() const {
    uint64_t hash = kPrime5;
    if (m_total >= kStripe) {
        hash = std::rotl(m_lanes[0], 1) + std::rotl(m_lanes[1], 7) + std::rotl(m_lanes[2], 12) +
               std::rotl(m_lanes[3], 18);
        for (const uint64_t lane : m_lanes) hash = mergeLane(hash, lane);
    }
    hash += m_total;
    // The last bytes, short of a whole stripe: words, then a half word,
    // then bytes.
    const unsigned char* at = m_held;
    size_t left = m_heldSize;
    // A 13-byte tail goes in as one word, one half word and one byte.
    for (; left >= 8; at += 8, left -= 8) hash = std::rotl(hash ^ round(0, word64(at)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        hash = std::rotl(hash ^ uint64_t(word32(at)) * kPrime1, 23) * kPrime2 + kPrime3;
        at += 4;
        left -= 4;
    }
    for (; left > 0; ++at, --left) hash = std::rotl(hash ^ *at * kPrime5, 11) * kPrime1;
    // Every input bit reaches every output bit.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ hash >> 32;
}
