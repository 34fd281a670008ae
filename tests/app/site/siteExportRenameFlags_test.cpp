// The export on a file system whose kernel client refuses every rename
// flag (NFS, CIFS): a first export and one over an earlier export place
// the site, keep the builder's files as the very same files and leave
// nothing beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/app/site/siteExportSample.h"
#include "tests/support/refusedRenameFlags.h"

namespace {

namespace fs = std::filesystem;

TEST(ExportWithoutRenameFlags, AFirstExportAndOneOverItPlaceTheSite) {
    sitetest::SampleSite sample;
    const testsupport::RefusedRenameFlags refused;
    tbSiteExportReport report = sample.run();
    ASSERT_TRUE(report.siteFileWritten) << tbSiteExportMessage(report);
    EXPECT_GT(refused.refused(), 0);
    sample.temp.write("Flying sites/meadow/notes.txt", "the builder's notes");
    struct stat notes, now;
    ASSERT_EQ(::stat(sample.site("notes.txt").c_str(), &notes), 0);
    const std::string firstSite = sample.temp.read("Flying sites/meadow/meadow.tvf");
    sample.input.site.siteName = "Meadow in rain";
    report = sample.run();
    ASSERT_TRUE(report.siteFileWritten) << tbSiteExportMessage(report);
    EXPECT_EQ(tbSiteExportMessage(report), "");
    EXPECT_NE(sample.temp.read("Flying sites/meadow/meadow.tvf"), firstSite);
    ASSERT_EQ(::stat(sample.site("notes.txt").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, notes.st_ino);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(sample.sites())) beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"meadow"});
}

}  // namespace
