// Feeds arbitrary bytes to the reader of a staging folder's record (what an
// interrupted site export was doing, read by the next start or export to
// undo it): whatever it accepts names only places inside the site folder,
// and writes and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// The record lives with the editor, whose libraries the fuzz build leaves
// out; it needs nothing else, so its source is built in here.
#include "app/site/tbStagingRecord.cpp"

namespace {

// Checked apart from the reader's own rule: a relative name of at most two
// components, none of them empty, "." or "..", the first of two a picture
// folder.
void insideSiteFolder(std::string_view name) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        parts.push_back(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() > 2) std::abort();
    for (std::string_view part : parts)
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) std::abort();
    if (parts.size() == 2 && parts[0] != "high" && parts[0] != "medium") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tbStagingRecord record;
    if (!tbReadStagingRecord(text, record)) return 0;
    for (const tbStagingRecord::File& file : record.files) {
        if (file.number < 0) std::abort();
        insideSiteFolder(file.name);
    }
    for (const std::string& folder : record.folders) {
        insideSiteFolder(folder);
        if (folder.find('/') != std::string::npos) std::abort();
    }
    const std::string written = tbStagingRecordText(record);
    tbStagingRecord again;
    if (!tbReadStagingRecord(written, again) || tbStagingRecordText(again) != written) std::abort();
    return 0;
}
