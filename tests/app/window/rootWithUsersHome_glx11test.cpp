// The built program started as root with a user's variables, as `sudo -E`
// starts it: it makes nothing in that user's home (the graphics library's
// own shader cache aside), and the user's next start keeps its settings
// there. Root's own home is a folder of the test's, mounted over /root for
// the program alone (tests/support/rootWithUsersHome.h).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/otherUser.h"
#include "tests/support/programHarness.h"
#include "tests/support/rootWithUsersHome.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramHarness;

uid_t ownerOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// Starts the program, waits for its window and leaves it with Shift+Esc,
// which writes the settings; false (with the log) when any step fails.
::testing::AssertionResult startedAndLeft(ProgramHarness& program) {
    if (!program.start()) return ::testing::AssertionFailure() << "cannot start " << ProgramHarness::programPath();
    const unsigned long window = program.waitForWindow();
    if (!window || !program.focus(window)) return ::testing::AssertionFailure() << "no window\n" << program.log();
    if (!program.keyDown("shift") || !program.key("Escape") || !program.keyUp("shift"))
        return ::testing::AssertionFailure() << "Shift+Esc not sent";
    const std::optional<int> status = program.waitForExit();
    if (status != 0) return ::testing::AssertionFailure() << "did not end well\n" << program.log();
    return ::testing::AssertionSuccess();
}

// Before the mend the whole TolvaneSim folder (Settings, Projects, Schemes,
// Flying sites), the settings file and the diagnostic file were made as
// root in the user's documents folder: the user's next start could keep no
// settings there and save no work.
TEST(RootWithUsersHome, MakesNothingInTheUsersHomeAndTheUsersNextStartKeepsItsSettings) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    if (!testsupport::mountNamespaceGiven()) GTEST_SKIP() << "this machine gives the test no mount namespace";
    ProgramHarness program("rootWithUsersHome");
    const fs::path home = fs::path(program.documents()).parent_path();
    ASSERT_TRUE(testsupport::giveHomeToNobody(program));
    testsupport::TempFolder rootsHome;
    testsupport::startWithRootsHome(program, rootsHome.path());
    ASSERT_TRUE(startedAndLeft(program));
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path().string().find("/.cache/mesa_shader_cache") != std::string::npos) continue;
        EXPECT_EQ(ownerOf(entry.path()), testsupport::kNobody) << entry.path();
    }
    // Root's own, in its own home.
    EXPECT_TRUE(fs::exists(rootsHome.file("TolvaneSim/Settings/tolvaneBuilderSettings.sim")));
    EXPECT_TRUE(fs::exists(rootsHome.file("TolvaneSim/tolvaneBuilder_diagnostic.txt")));

    program.startThrough({"setpriv", "--reuid=" + std::to_string(testsupport::kNobody),
                          "--regid=" + std::to_string(testsupport::kNoGroup), "--clear-groups"});
    ASSERT_TRUE(startedAndLeft(program));
    EXPECT_EQ(ownerOf(program.settingsFile()), testsupport::kNobody) << program.log();
    EXPECT_EQ(ownerOf(home / "Documents/TolvaneSim/tolvaneBuilder_diagnostic.txt"), testsupport::kNobody);
}

}  // namespace
