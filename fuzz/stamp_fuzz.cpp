// Feeds arbitrary bytes to the reader of a stamp (the record in the user's
// stamp book that proves a file is the editor's own, read by every save):
// whatever it accepts writes and reads back to the same bytes, and names a
// file by a name that cannot leave its folder. The same bytes go to the
// reader of a stamp's file name, which every save lists: a name it accepts
// is the very name its label is written as.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sys/stamps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<sys::StampLabel> label = sys::stampLabelFromFileName(text)) {
        sys::Stamp named;
        named.id = label->id();
        named.kind = label->kind;
        named.folderDevice = label->folderDevice;
        named.folderInode = label->folderInode;
        named.targetDevice = label->targetDevice;
        named.targetInode = label->targetInode;
        if (label->file != text || sys::stampFileName(named) != text) std::abort();
    }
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
