// Feeds arbitrary bytes to the reader of the ambient sound's name in an
// exported site file (.tvf), as an export reads the earlier site's, with
// the collision objects' own record checks. Whatever name it gives is a
// plain file name that fits the field (it cannot leave the site folder),
// and the reader stops at that field: bytes that give a name give the same
// one with more behind them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbSiteTvfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<std::string> name = readSiteTvfSoundName(data, size, tbCheckCollisionObjectRecord);
    if (!name) return 0;
    if (name->empty() || *name == "." || *name == ".." || name->size() > kSiteTvfSoundSize ||
        name->find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        std::abort();
    std::vector<uint8_t> longer(data, data + size);
    longer.insert(longer.end(), {0xFF, 0x00, 0x7F});
    if (readSiteTvfSoundName(longer.data(), longer.size(), tbCheckCollisionObjectRecord) != name) std::abort();
    return 0;
}
