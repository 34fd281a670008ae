// A flying site exported through the built program, as a site builder does
// it: a site file of yesterday with the sample panorama and its "default 1"
// start is opened, File > Export writes the site under the settings folder,
// the builder puts notes of their own in the site folder, and a second
// export takes the folder's place in one step: the site folder is then the
// new site, the notes are the very file they were, and nothing of the
// export's own is left beside it. Every step leaves a screenshot among the
// artefacts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/tbRecordArchive.h"
#include "app/site/tbFlyingSiteFile.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbWaterMask.h"
#include "tests/support/schemeSession.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

// The export dialog's size and its Export button, in dialog units.
constexpr testsupport::DialogUnits kExportDialog{0, 0, 184, 331}, kExportButton{66, 306, 52, 16};

// The site a builder saved yesterday: the sample panorama's six faces, and
// the fixed-wing start every exported site needs.
void writeSite(const std::string& path) {
    tbFlyingSiteFileData site;
    site.exportName = "meadow";
    site.siteName = "Meadow";
    site.siteDescription = "The field behind the farm";
    const std::string faces = fs::path(ProgramHarness::programPath()).parent_path().string() +
                              "/resources/environments/flyingField/flyingField";
    for (int face = 0; face < 6; ++face) site.cubeImages[face] = faces + std::to_string(face + 1) + ".jpg";
    site.sphereImage = "[No image]";
    site.waterMask = tbWaterMask::whiteDds();
    tbWriteArchive record;
    tbFlyingSitePosition("default 1", d3dx::Vector3(0, 0, 40), 1).save(record);
    tbSitePositionRecord start{};
    std::copy(record.bytesWritten().begin(), record.bytesWritten().end(), start.begin());
    site.positions.push_back(start);
    const std::vector<uint8_t> bytes = writeFlyingSiteFile(site);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct stat statusOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// The names beside the site folder that the export makes for itself.
std::vector<std::string> hiddenBeside(const std::string& sites) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(sites))
        if (entry.path().filename().string().rfind(".tolvane-", 0) == 0) found.push_back(entry.path().filename());
    return found;
}

TEST(Program, ExportsAFlyingSiteAndAgainOverItKeepingTheBuildersOwnFiles) {
    ProgramHarness program("siteExport");
    SchemeSession run(program);
    run.writeSettings(", showSecondView = 0");
    const std::string project = program.documents() + "/meadow.tvq";
    writeSite(project);
    const std::string sites = program.documents() + "/TolvaneSim/Flying sites", folder = sites + "/meadow";
    const std::vector<std::string> exportMenu = {"Down", "Down", "Down", "Down", "Return"};

    ASSERT_TRUE(run.start("1-started")) << "no window with the backdrop\n" << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Down", "Right", "Down", "Return"}, "2-fileOpenMenu")) << program.log();
    ASSERT_TRUE(run.typeFileName("Open Flying site", project, "3-open")) << program.log();
    const bool opened = run.waitForTitleWith("meadow.tvq");
    program.screenshot("3b-afterOpen");
    ASSERT_TRUE(opened) << "title: " << run.title() << "\n" << program.log();
    ASSERT_TRUE(run.waitGone("Opening project"));
    program.screenshot(run.window(), "4-opened");

    // Exported with the names the site file gives; the site folder appears
    // whole, in one step.
    const auto exportSite = [&](const std::string& shot, bool replacing) {
        ASSERT_TRUE(run.fileMenu(exportMenu, shot + "-fileExportMenu")) << program.log();
        const unsigned long names = run.dialog("Export flying site");
        ASSERT_TRUE(names) << program.log();
        program.screenshot(names, shot + "-exportDialog");
        ASSERT_TRUE(run.clickControl(names, kExportDialog, kExportButton));
        if (replacing) {
            // The question whether to replace the site comes over the dialog,
            // under its title.
            unsigned long question = 0;
            ASSERT_TRUE(ProgramHarness::waitUntil([&] {
                const auto shown = program.xdotool({"search", "--onlyvisible", "--name", "^Export flying site$"});
                std::istringstream lines(shown.value_or(""));
                for (std::string line; std::getline(lines, line);)
                    if (!line.empty() && std::stoul(line) != names) question = std::stoul(line);
                return question != 0;
            })) << "no question before replacing " << folder;
            ASSERT_TRUE(program.focus(question));
            program.screenshot(question, shot + "-replaceQuestion");
            ASSERT_TRUE(program.key("alt+y"));
        }
        ASSERT_TRUE(run.waitClosed(names));
        ASSERT_TRUE(run.waitGone("Exporting project")) << program.log();
        program.screenshot(run.window(), shot + "-exported");
    };
    exportSite("5", false);
    ASSERT_TRUE(fs::is_directory(folder)) << program.log();
    for (const char* file : {"meadow.tvf", "meadowicon.dds", "medium/meadow1.dds", "medium/meadow6.dds"})
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + file)) << file << " is missing\n" << program.log();
    const struct stat firstFolder = statusOf(folder), firstSite = statusOf(folder + "/meadow.tvf");

    // The builder's own notes, then the second export over the first.
    std::ofstream(folder + "/notes.txt") << "wind from the west in the mornings";
    const struct stat notes = statusOf(folder + "/notes.txt");
    exportSite("6", true);
    const struct stat secondFolder = statusOf(folder), secondSite = statusOf(folder + "/meadow.tvf");
    EXPECT_NE(secondFolder.st_ino, firstFolder.st_ino) << "the site folder was not exchanged for a new one";
    EXPECT_NE(secondSite.st_ino, firstSite.st_ino);
    EXPECT_EQ(statusOf(folder + "/notes.txt").st_ino, notes.st_ino) << "the builder's notes are not the same file";
    EXPECT_EQ(hiddenBeside(sites), std::vector<std::string>()) << program.log();
    EXPECT_TRUE(fs::is_regular_file(folder + "/medium/meadow1.dds"));

    const std::optional<int> status = run.quit();
    ASSERT_TRUE(status.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*status, 0) << program.log();
}

}  // namespace
