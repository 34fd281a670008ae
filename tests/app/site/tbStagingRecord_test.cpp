// The record of a staging folder names only the export's own files inside
// the site folder: whatever else a record holds, however it came there, the
// reader refuses the whole record.
#include "app/site/tbStagingRecord.h"

#include <gtest/gtest.h>

namespace {

tbStagingRecord committing(std::vector<std::string> folders, std::vector<std::string> names) {
    tbStagingRecord record;
    record.state = tbStagingRecord::State::committing;
    record.id = "Ab12Cd";
    record.site = {2049, 777};
    record.staging = {2049, 778};
    record.folders = std::move(folders);
    for (size_t n = 0; n < names.size(); ++n) record.files.push_back({int(n), {2049, 1000 + n}, names[n]});
    return record;
}

TEST(StagingRecordTest, TheExportsOwnNamesReadBackAsWritten) {
    const tbStagingRecord record = committing(
        {"high", "medium"}, {"high/meadow#high3.dds", "medium/meadow1.dds", "meadowicon.dds", "wind.wav", "meadow.tvf"});
    tbStagingRecord read;
    ASSERT_TRUE(tbReadStagingRecord(tbStagingRecordText(record), read));
    EXPECT_EQ(tbStagingRecordText(read), tbStagingRecordText(record));
    EXPECT_EQ(read.site, record.site);
    EXPECT_EQ(read.staging, record.staging);
    EXPECT_EQ(read.id, "Ab12Cd");
    ASSERT_EQ(read.files.size(), 5u);
    EXPECT_EQ(read.files[0].name, "high/meadow#high3.dds");
    EXPECT_EQ(read.files[4].staged, (tbStagingRecord::Stamp{2049, 1004}));
}

TEST(StagingRecordTest, ANameThatLeadsAnywhereElseRefusesTheWholeRecord) {
    const char* files[] = {
        "/root/.bashrc", "../../victim.txt", "..", ".", "", "high/../../x", "high/./x", "a/b", "other/x.dds",
        "high/x/y", "high/", "/high/x", "high//x", ".tolvane-export-Ab12Cd/record", "medium/.tolvane-save-x",
    };
    for (const std::string name : files) {
        SCOPED_TRACE(name);
        tbStagingRecord read;
        EXPECT_FALSE(tbReadStagingRecord(tbStagingRecordText(committing({}, {"meadow.tvf", name})), read));
    }
    EXPECT_FALSE(tbIsStagedName(std::string("x\0y", 3)));
    for (const std::string folder : {"/tmp", "..", "high/x", "other", "", "."}) {
        SCOPED_TRACE(folder);
        tbStagingRecord read;
        EXPECT_FALSE(tbReadStagingRecord(tbStagingRecordText(committing({folder}, {"meadow.tvf"})), read));
    }
}

// An earlier record of the export's, with full paths and no stamp, is not
// read as one.
TEST(StagingRecordTest, ARecordWithoutItsStampIsRefused) {
    tbStagingRecord read;
    EXPECT_FALSE(tbReadStagingRecord("tolvane export record 1\nstate c\nfile 0 1 2 9:/tmp/x.dd\n", read));
    EXPECT_FALSE(tbReadStagingRecord("tolvane export record 2\nstate c\nfile 0 1 2 5:a.dds\n", read));
    EXPECT_FALSE(tbReadStagingRecord("tolvane export record 2\nstate c\nid ../..x\nsite 1 2\nstaging 1 3\n", read));
}

}  // namespace
