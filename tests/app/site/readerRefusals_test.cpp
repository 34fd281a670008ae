// The flying site's readers of a file named by path (the project, a
// panorama picture, the export's sound) tell each refusal by the file's
// name and why: a named pipe, a device, a folder, another user's link, a
// file too large, no permission. The export opens no sound before it knows
// it is a regular file. A teammate's link where the export makes a folder is
// told as a link: where it stands, whose it is and where it leads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbErrorBox.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteExporter.h"
#include "tests/app/site/hiddenSiteFolders.h"
#include "tests/app/site/siteObjectFixture.h"
#include "tests/support/fileOpens.h"
#include "tests/support/otherUser.h"
#include "tests/support/refusalCauses.h"

namespace {

namespace fs = std::filesystem;

class SiteReaderRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = tbSetErrorBoxSink([this](const std::string& title, const std::string& text) {
            boxes.push_back(title + " / " + text);
        });
    }
    void TearDown() override { tbSetErrorBoxSink(previousSink); }
    std::string onlyBox() const { return boxes.size() == 1 ? boxes[0] : std::to_string(boxes.size()) + " boxes"; }

    std::vector<std::string> boxes;
    tbErrorBoxSink previousSink;
};

// Before the mend the project's box gave "it cannot be read" for every
// cause, and a picture was named with no word of why.
TEST_F(SiteReaderRefusals, TheProjectAndAPictureNameTheFileAndWhyForEachCause) {
    sitetest::SiteStage stage;
    testsupport::RefusalCauses causes;
    for (const testsupport::RefusalCause& cause : causes.make("meadow.tvq")) {
        SCOPED_TRACE(cause.what);
        const std::string told = testsupport::toldFor(cause, [&](const std::string& path) {
            boxes.clear();
            EXPECT_FALSE(tbProject_flyingsite().open(path));
            return onlyBox();
        });
        const std::string expected =
            "Error opening project / The project file appears to be invalid, or has been deleted.\n\n" + cause.path +
            cause.words;
        if (cause.sized) {
            EXPECT_EQ(told.rfind(expected, 0), 0u) << told;
        } else {
            EXPECT_EQ(told, expected);
        }
    }
    for (const testsupport::RefusalCause& cause : causes.make("sky.png")) {
        SCOPED_TRACE(cause.what);
        const std::string told = testsupport::toldFor(cause, [&](const std::string& path) {
            boxes.clear();
            tbProject_flyingsite::tellUnreadableImages({path});
            return onlyBox();
        });
        EXPECT_EQ(told.rfind("Error loading image / This panorama picture could not be read:\n" + cause.path +
                                 cause.words,
                             0),
                  0u)
            << told;
    }
}

class SiteSoundRefusals : public ::testing::Test {
protected:
    SiteSoundRefusals() {
        input.folder = temp.file("Flying sites/meadow");
        input.exportName = "meadow";
        input.site.siteName = "Meadow";
        input.site.positions.resize(1);
        input.imageMode = 1;  // no picture: the sound alone is copied in
    }
    sitetest::OwnStampBook stamps;
    testsupport::TempFolder temp;
    tbSiteExportInput input;
};

// Before the mend the sound was opened before it was looked at: a device's
// open could act (/dev/tty's answered "No such device or address"), and
// another user's link was told as "Permission denied".
TEST_F(SiteSoundRefusals, TheSoundIsNamedWithWhyAndNothingButAFileIsOpened) {
    testsupport::RefusalCauses causes;
    const std::vector<testsupport::RefusalCause> made = causes.make("wind.wav");
    testsupport::FileOpens opens(causes.temp.path());
    ASSERT_TRUE(opens.watching());
    for (const testsupport::RefusalCause& cause : made) {
        // Root may read it; any size is copied.
        if (cause.asNobody || cause.sized) continue;
        SCOPED_TRACE(cause.what);
        input.ambientSound = cause.path;
        // A site file naming a sound it has not got is not written.
        const tbSiteExportReport report = tbExportSite(input, [](float) {});
        EXPECT_FALSE(report.siteFileWritten);
        std::string said;
        for (const std::string& line : report.missing) said += line + "\n";
        EXPECT_NE(said.find(": " + cause.path + cause.words + "\n"), std::string::npos) << said;
    }
    EXPECT_EQ(opens.take(), (std::map<std::string, int>{})) << "something was opened before it was looked at";
}

// Before the mend a teammate's link at "Flying sites" was told as the
// folder that "could not be made: Permission denied".
TEST_F(SiteSoundRefusals, ATeammatesLinkWhereAFolderIsMadeIsToldAsALink) {
    ::chmod(temp.path().c_str(), 01777);
    fs::create_directories(temp.file("theirs"));
    const std::string sites = temp.file("Flying sites"), theirs = temp.file("theirs");
    ASSERT_EQ(testsupport::asNobody([&] { return ::symlink(theirs.c_str(), sites.c_str()) == 0 ? "" : "no link"; }),
              "");
    const tbSiteExportReport report = tbExportSite(input, [](float) {});
    EXPECT_FALSE(report.siteFileWritten);
    EXPECT_EQ(report.failure, "The folder " + sites + " could not be made: it is reached through the link " + sites +
                                  ", which user \"nobody\" made and which leads to " + theirs +
                                  "; a link another user made is not followed");
    EXPECT_TRUE(fs::is_empty(theirs));
}

}  // namespace
