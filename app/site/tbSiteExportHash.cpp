/*
 * Wraps a streaming XXH64 state with seed 0, so that bytes can be fed in pieces, from memory or
 * read from an open file through tbReadFilePieces, and digested at any point. tbSiteHashOfFile
 * picks that hash or FNV-1a (tbBytesHash) by a record's hash kind and hashes a file's first `size`
 * bytes; tbSiteNameHash gives the FNV-1a of a name.
 */
#include "app/site/tbSiteExportHash.h"

#include <xxhash.h>

#include <new>

#include "app/shell/tbFilePieces.h"
#include "app/shell/tbNewBytesNote.h"

void tbSiteExportHash::Free::operator()(XXH64_state_s* state) const { XXH64_freeState(state); }

tbSiteExportHash::tbSiteExportHash() : m_state(XXH64_createState()) {
    // A null state can come only from a failed allocation, so it is thrown as bad_alloc rather
    // than kept for every later call to use.
    if (!m_state) throw std::bad_alloc();
    XXH64_reset(m_state.get(), 0);
}

tbSiteExportHash::~tbSiteExportHash() = default;

void tbSiteExportHash::add(std::string_view bytes) { XXH64_update(m_state.get(), bytes.data(), bytes.size()); }

bool tbSiteExportHash::addFile(int fd, off_t from, off_t to) {
    return tbReadFilePieces(fd, from, to, [this](std::string_view bytes) { add(bytes); });
}

uint64_t tbSiteExportHash::value() const { return XXH64_digest(m_state.get()); }

namespace {

template <typename Hash>
std::optional<uint64_t> hashOfFile(int fd, off_t size) {
    Hash hash;
    if (!hash.addFile(fd, 0, size)) return std::nullopt;
    return hash.value();
}

}  // namespace

// Every kind other than Fnv1a64 is hashed with XXH64.
std::optional<uint64_t> tbSiteHashOfFile(tbSiteRecordHash kind, int fd, off_t size) {
    return kind == tbSiteRecordHash::Fnv1a64 ? hashOfFile<tbBytesHash>(fd, size)
                                             : hashOfFile<tbSiteExportHash>(fd, size);
}

uint64_t tbSiteNameHash(std::string_view name) {
    tbBytesHash hash;
    hash.add(name);
    return hash.value();
}
