// A stamp lives exactly as long as what it stamps: after an export that
// finished, failed or was refused, the user's stamp book holds nothing of
// it; and the clean-up of an earlier site removes only what this export
// replaced, never a file on the strength of a stamp another run left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "tests/app/site/secondDisk.h"
#include "tests/app/site/siteExportSample.h"
#include "tests/support/otherUser.h"
#include "tests/support/refusedRenameFlags.h"
#include "tests/support/saveFault.h"
#include "tests/support/scopedEnv.h"

namespace {

namespace fs = std::filesystem;

// The names in the user's stamp folder.
std::vector<std::string> stampsIn(const sitetest::SampleSite& sample) {
    std::vector<std::string> names;
    const fs::path folder = sample.stamps.folder.file("tolvane-builder/stamps");
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

struct Ending {
    const char* name;
    bool earlier;  // over an earlier export
    bool written;
    // Set up before the export; what it holds lives through it.
    std::function<std::shared_ptr<void>(sitetest::SampleSite&)> arrange;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

struct StampLifetime : ::testing::TestWithParam<Ending> {};

TEST_P(StampLifetime, TheBookHoldsNothingOfAnExportOnceItHasEnded) {
    const Ending& ending = GetParam();
    sitetest::SampleSite sample;
    if (ending.earlier) {
        ASSERT_TRUE(sample.run().siteFileWritten);
    }
    sample.input.faces[0] = sitetest::solidFace(0xFF806040);
    const std::shared_ptr<void> held = ending.arrange ? ending.arrange(sample) : nullptr;
    if (ending.arrange && !held) GTEST_SKIP() << "this machine cannot stage it";
    const tbSiteExportReport report = sample.run();
    EXPECT_EQ(report.siteFileWritten, ending.written) << tbSiteExportMessage(report);
    EXPECT_EQ(stampsIn(sample), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, StampLifetime,
    ::testing::Values(
        Ending{"FirstExport", false, true, {}}, Ending{"OverAnEarlierOne", true, true, {}},
        Ending{"WithoutRenameFlags", true, true,
               [](sitetest::SampleSite&) { return std::make_shared<testsupport::RefusedRenameFlags>(); }},
        Ending{"FailedAtTheSiteFile", true, false,
               [](sitetest::SampleSite&) {
                   return std::make_shared<testsupport::SaveFault>("meadow.tvf", testsupport::SaveFault::Step::write,
                                                                   ENOSPC);
               }},
        // The exchange is refused: the site folder is a mount point.
        Ending{"RefusedAtTheExchange", true, false,
               [](sitetest::SampleSite& sample) -> std::shared_ptr<void> {
                   fs::rename(sample.input.folder, sample.temp.file("earlier"));
                   auto disk = std::make_shared<sitetest::SecondDisk>(sample.input.folder);
                   if (!disk->mounted()) return nullptr;
                   fs::copy(sample.temp.file("earlier"), sample.input.folder, fs::copy_options::recursive);
                   return disk;
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another run's stamp of a replaced file, left behind, names the builder's
// wind.wav in the site folder. An export without a sound, which cannot
// link that file into its new folder (a teammate's, under
// fs.protected_hardlinks), moves it over: before the mend the stale stamp
// made it be removed with the earlier folder.
TEST(StampLifetime, AStampAnotherRunLeftLicensesNoRemoval) {
    sitetest::SampleSite sample;
    ::chmod(sample.temp.path().c_str(), 0755);
    fs::create_directories(sample.sites());
    ASSERT_EQ(::chown(sample.sites().c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    fs::create_directories(sample.temp.file("nobody-state"));
    ASSERT_EQ(::chown(sample.temp.file("nobody-state").c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const testsupport::ScopedEnv state("XDG_STATE_HOME", sample.temp.file("nobody-state"));
    // The export has no sound of its own: the wind.wav beside it is the
    // builder's, put there after it.
    sample.input.ambientSound.clear();
    ASSERT_EQ(testsupport::asNobody([&] { return sample.run().siteFileWritten ? "" : "not exported"; }), "");
    sample.temp.write("Flying sites/meadow/wind.wav", "RIFF wind");
    ASSERT_EQ(::chown(sample.site("wind.wav").c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(sample.site("wind.wav").c_str(), 0644), 0);
    const std::string said = testsupport::asNobody([&] {
        sitetest::stamp(sample.input.folder, "wind.wav", kStampReplaced, sample.site("wind.wav"));
        const tbSiteExportReport report = sample.run();
        return report.siteFileWritten ? "" : tbSiteExportMessage(report);
    });
    EXPECT_EQ(said, "");
    EXPECT_EQ(sample.temp.read("Flying sites/meadow/wind.wav"), "RIFF wind");
}

}  // namespace
