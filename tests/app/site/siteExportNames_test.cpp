// The exported site's file names and the slot-to-file numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/shell/CDlgExportModel.h"
#include "app/site/tbSiteExportNames.h"

namespace {

// Each slot's file number comes from tbSiteFaceNumber, not from its place: slot 0 is written as
// high/meadow#high3.dds and medium/meadow3.dds, while the site file names it Meadow1.dds, by slot
// order plus one and with the site name's own case.
TEST(SiteExportNames, SlotsAreNumberedForTheSimulatorInFilesAndInSlotOrderInTheSiteFile) {
    const tbSiteExportNames names("/home/u/TolvaneSim/Flying sites/meadow/", "Meadow");
    const struct {
        int slot, number;
        const char *high, *medium, *tvf;
    } cases[] = {
        {0, 3, "high/meadow#high3.dds", "medium/meadow3.dds", "Meadow1.dds"},
        {1, 1, "high/meadow#high1.dds", "medium/meadow1.dds", "Meadow2.dds"},
        {2, 6, "high/meadow#high6.dds", "medium/meadow6.dds", "Meadow3.dds"},
        {3, 5, "high/meadow#high5.dds", "medium/meadow5.dds", "Meadow4.dds"},
        {4, 4, "high/meadow#high4.dds", "medium/meadow4.dds", "Meadow5.dds"},
        {5, 2, "high/meadow#high2.dds", "medium/meadow2.dds", "Meadow6.dds"},
    };
    const std::string folder = "/home/u/TolvaneSim/Flying sites/meadow/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(tbSiteFaceNumber(c.slot), c.number);
        EXPECT_EQ(names.high(c.slot), folder + c.high);
        EXPECT_EQ(names.medium(c.slot), folder + c.medium);
        EXPECT_EQ(names.tvfFaceName(c.slot), c.tvf);
    }
    // The files on disk use the lowercase meadow, while the names the site file gives keep Meadow
    // as it was passed in.
    EXPECT_EQ(names.name(), "meadow");
    EXPECT_EQ(names.tvfCubemapName(), "Meadowcubemap.dds");
}

// The copy keeps only the last extension and its case ("pano.v2.jpeg" gives meadow.jpeg,
// "pano.JPG" gives meadow.JPG), reads a backslash path too, and a source with no extension is
// copied under the bare site name.
TEST(SiteExportNames, TheSphericalPictureIsCopiedAsNameDotItsOwnExtension) {
    const tbSiteExportNames names("/sites/meadow", "meadow");
    const struct {
        const char *source, *copy;
    } cases[] = {
        {"/home/u/pictures/pano.bmp", "meadow.bmp"},
        {"C:\\pictures\\pano.JPG", "meadow.JPG"},
        {"/home/u/pano.v2.jpeg", "meadow.jpeg"},
        {"/home/u/pano", "meadow"},
    };
    // A folder given with no trailing slash still gets one before the copy's name.
    for (const auto& c : cases) {
        EXPECT_EQ(names.tvfSphereName(c.source), c.copy) << c.source;
        EXPECT_EQ(names.sphereCopy(c.source), std::string("/sites/meadow/") + c.copy) << c.source;
    }
    // A sound keeps its own file name under the site folder.
    EXPECT_EQ(names.sound("/home/u/sounds/birds.wav"), "/sites/meadow/birds.wav");
}

}  // namespace

// The longest file name the export dialog takes: every file the export
// writes for it, and every name the site file gives, still fits a file
// name's 255 bytes, the longest exactly (the limit costs no byte more).
TEST(SiteExportNames, EveryDerivedNameOfTheLongestAcceptedNameFits) {
    // The longest name the dialog accepts, so that every name derived from it shows the most bytes
    // the export can add.
    const std::string s(shell::kSiteFileNameMaxBytes, 'n');
    const tbSiteExportNames names("/settings/Flying sites/" + s, s);
    std::vector<std::string> paths = {names.folder(),
                                      names.icon(),
                                      names.sphereCopy("/pictures/field.jpeg"),
                                      names.cubemap(),
                                      names.cubemapBackup(),
                                      names.siteFile(),
                                      names.tvfCubemapName(),
                                      names.tvfSphereName("/pictures/field.jpeg")};
    for (int slot = 0; slot < kSiteExportSlots; ++slot) {
        paths.push_back(names.high(slot));
        paths.push_back(names.medium(slot));
        paths.push_back(names.tvfFaceName(slot));
    }
    size_t longest = 0;
    for (const std::string& path : paths) {
        const std::string last = std::filesystem::path(path).filename().string();
        // Only the part after the site name is printed, since the repeated n's say nothing.
        EXPECT_LE(last.size(), 255u) << last.substr(s.size());
        longest = std::max(longest, last.size());
    }
    // Reaching exactly 255 shows the dialog's limit could not be one byte larger without some file
    // name overflowing.
    EXPECT_EQ(longest, 255u);
}
