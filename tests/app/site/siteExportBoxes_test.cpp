// The export's box names the folder that failed: the flying sites folder
// where the export cannot build beside the site, the editor's state folder
// where a stamp or the site's lock cannot be kept; and a full disk under an export over an
// earlier site is told that it needs room for a second one.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "tests/app/site/secondDisk.h"
#include "tests/app/site/siteExportSample.h"
#include "tests/support/otherUser.h"
#include "tests/support/saveFault.h"
#include "tests/support/scopedEnv.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A sample site whose editor's state folder lies on a tmpfs of its own.
struct StateOnItsOwnDisk {
    sitetest::SampleSite sample;
    std::string state = sample.temp.file("state");
    sitetest::SecondDisk disk{state};
    testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", state};
};

// Before the mend the box said the site folder, which the user may write,
// could not be written.
TEST(ExportBoxes, AFlyingSitesFolderTheUserMayNotWriteIsNamed) {
    sitetest::SampleSite sample;
    ::chmod(sample.temp.path().c_str(), 0755);
    fs::create_directories(sample.input.folder);
    ::chmod(sample.sites().c_str(), 0755);
    ASSERT_EQ(::chown(sample.input.folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const std::string said = testsupport::asNobody([&] { return tbSiteExportMessage(sample.run()); });
    EXPECT_EQ(said.rfind("The flying sites folder " + sample.sites() + " could not be written: Permission denied", 0),
              0u)
        << said;
    EXPECT_TRUE(fs::is_empty(sample.input.folder));
}

// Before the mend the box blamed the flying site folder for a full state
// folder on another disk.
TEST(ExportBoxes, AFullStateFolderIsNamed) {
    const StateOnItsOwnDisk own;
    if (!own.disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const sitetest::SampleSite& sample = own.sample;
    const std::string& state = own.state;
    ASSERT_TRUE(tbSaveStamps().isOpen());
    {
        std::ofstream filler(state + "/filler", std::ios::binary);
        const std::string block(1 << 16, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }
    const tbSiteExportReport report = sample.run();
    EXPECT_FALSE(report.siteFileWritten);
    EXPECT_TRUE(has(report.failure, "The editor's state folder " + state +
                                        "/tolvane-builder/stamps could not be written: No space left on device"))
        << report.failure;
    EXPECT_FALSE(fs::exists(sample.input.folder));
}

// A state folder on a disk mounted read-only, where the site's lock file
// cannot be made. Before the mend the box said the flying site folder
// could not be written.
TEST(ExportBoxes, AReadOnlyStateFolderIsNamedWithWhy) {
    const StateOnItsOwnDisk own;
    if (!own.disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const sitetest::SampleSite& sample = own.sample;
    const std::string& state = own.state;
    ASSERT_TRUE(tbSaveStamps().isOpen());
    ASSERT_EQ(::mount(nullptr, state.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const std::string said = tbSiteExportMessage(sample.run());
    EXPECT_EQ(said.rfind("The editor's state folder " + state + "/tolvane-builder could not be written: Read-only "
                         "file system. The export keeps a lock file there for each site",
                         0),
              0u)
        << said;
    EXPECT_FALSE(has(said, "The flying site folder")) << said;
    EXPECT_FALSE(fs::exists(sample.input.folder));
}

TEST(ExportBoxes, AFullDiskOverAnEarlierSiteSaysItNeedsRoomForASecondOne) {
    sitetest::SampleSite sample;
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        if (earlier) {
            ASSERT_TRUE(sample.run().siteFileWritten);
        }
        const testsupport::SaveFault full("meadow.tvf", testsupport::SaveFault::Step::write, ENOSPC);
        const std::string said = tbSiteExportMessage(sample.run());
        EXPECT_TRUE(has(said, "No space left on device")) << said;
        EXPECT_EQ(has(said, "needs room on its disk for a second whole site"), earlier) << said;
    }
}

}  // namespace
