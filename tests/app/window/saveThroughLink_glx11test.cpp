// A save over a file the user set up with care, through the built program:
// the site is saved once into a folder of its own, the user makes that file
// private (mode 600), puts a symbolic link to it in the documents folder and
// keeps a dated copy of their own beside the link; then a cube is put down
// and the site saved over the link, answering the replace question. The link
// stays a link, the file it points to takes the new bytes and keeps its
// mode, the user's copy is untouched and no temporary is left anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbFlyingSiteFile.h"
#include "tests/support/schemeSession.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

constexpr int kCollisionTool = 2;
constexpr testsupport::DialogUnits kCubeToggle{60, 10, 26, 14};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How many collision objects the site file at `path` holds; -1 when it is
// not a site file.
int objectsIn(const std::string& path) {
    const std::string bytes = bytesOf(path);
    tbFlyingSiteFileData file;
    std::string reason;
    if (!readFlyingSiteFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                            tbCheckCollisionObjectRecord, file, reason))
        return -1;
    return int(file.objects.size());
}

std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".tolvane-", 0) == 0) found.push_back(entry.path().string());
    return found;
}

TEST(Program, SavingOverALinkKeepsTheLinkTheFilesModeAndTheUsersOwnCopy) {
    ProgramHarness program("saveThroughLink");
    const std::string elsewhere = program.documents() + "/elsewhere";
    const std::string real = elsewhere + "/field.tvq";
    const std::string link = program.documents() + "/link.tvq";
    const std::string usersCopy = program.documents() + "/link.tvq.tmp20240101";
    fs::create_directories(elsewhere);
    SchemeSession run(program);
    run.writeSettings();

    ASSERT_TRUE(run.start("1-started")) << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Right", "Down", "Return"}, "2-fileNewMenu")) << program.log();
    ASSERT_TRUE(run.saveAs(real, "3")) << program.log();
    ASSERT_EQ(objectsIn(real), 0);

    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("elsewhere/field.tvq", link);
    std::ofstream(usersCopy, std::ios::binary) << "the user's own copy of yesterday";

    const unsigned long collisionBar = run.chooseSiteTool(kCollisionTool);
    ASSERT_NE(collisionBar, 0u) << program.log();
    ASSERT_TRUE(run.pressStripToggle(collisionBar, kCubeToggle) && run.clickView(500, 620)) << program.log();
    program.screenshot(run.window(), "4-cube");

    ASSERT_TRUE(run.fileMenu({"Down", "Down", "Down", "Return"}, "5-fileSaveMenu")) << program.log();
    const unsigned long browser = run.dialog("Save Project");
    ASSERT_NE(browser, 0u) << program.log();
    ASSERT_TRUE(program.key("ctrl+a") && program.type(link) && program.key("Return"));
    const unsigned long replace = run.dialog("Save As");
    ASSERT_NE(replace, 0u) << "no replace question\n" << program.log();
    program.screenshot(replace, "6-replaceQuestion");
    ASSERT_TRUE(program.key("alt+y"));
    ASSERT_TRUE(run.waitClosed(browser) && run.waitGone("Saving project")) << program.log();
    program.screenshot(run.window(), "7-saved");

    EXPECT_EQ(objectsIn(real), 1) << "the file the link points to did not take the new bytes";
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link))) << "the link was replaced by a file";
    EXPECT_EQ(fs::read_symlink(link), "elsewhere/field.tvq");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bytesOf(usersCopy), "the user's own copy of yesterday");
    EXPECT_EQ(temporariesIn(program.documents()), std::vector<std::string>());
    EXPECT_EQ(temporariesIn(elsewhere), std::vector<std::string>());

    const std::optional<int> status = run.quit();
    ASSERT_TRUE(status.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*status, 0) << program.log();
}

}  // namespace
