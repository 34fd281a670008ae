// Feeds arbitrary bytes to the reader of a stamp (the record in the user's
// stamp book that proves a file is the editor's own, read by every save):
// whatever it accepts writes and reads back to the same bytes, and names a
// file by a name that cannot leave its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sys/stamps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string id(32, 'a');
    const std::optional<sys::Stamp> stamp = sys::stampFromText(id, text);
    if (!stamp) return 0;
    const std::string& name = stamp->name;
    if (stamp->id != id || name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\n\0", 3)) != std::string::npos)
        std::abort();
    const std::string written = sys::stampText(*stamp);
    const std::optional<sys::Stamp> again = sys::stampFromText(id, written);
    if (!again || sys::stampText(*again) != written) std::abort();
    return 0;
}
