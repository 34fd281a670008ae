// Feeds arbitrary bytes to the reader of the record an export keeps of the
// files it wrote, as the next export reads it from the user's state folder,
// and to the reader of the word a stamp keeps of one file. Whatever it
// accepts names only files within the site folder and its picture folders,
// and writes back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/site/tbSiteExportRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<tbSiteRecordFile> file = tbSiteRecordFileFromWord("a", text);
        file && tbSiteRecordFileFromWord("a", tbSiteRecordWord(*file)) != file)
        std::abort();
    const std::optional<tbSiteRecord> record = tbSiteRecordFromText(text);
    if (!record) return 0;
    for (const tbSiteRecordFile& file : record->files) {
        const std::string& name = file.name;
        const size_t slash = name.find('/');
        const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
        if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos ||
            (slash != std::string::npos && name.compare(0, slash, "high") != 0 && name.compare(0, slash, "medium") != 0))
            std::abort();
    }
    if (tbSiteRecordFromText(tbSiteRecordText(*record)) != record) std::abort();
    return 0;
}
