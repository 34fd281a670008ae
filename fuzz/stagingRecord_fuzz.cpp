// Feeds arbitrary bytes to the reader of a staging folder's record (what an
// interrupted site export was doing, read by the next export to undo it);
// whatever it accepts must write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The record lives with the editor, whose libraries the fuzz build leaves
// out; it needs nothing else, so its source is built in here.
#include "app/site/tbStagingRecord.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tbStagingRecord record;
    if (!tbReadStagingRecord(text, record)) return 0;
    for (const tbStagingRecord::File& file : record.files)
        if (file.number < 0 || file.target.empty()) std::abort();
    const std::string written = tbStagingRecordText(record);
    tbStagingRecord again;
    if (!tbReadStagingRecord(written, again) || tbStagingRecordText(again) != written) std::abort();
    return 0;
}
