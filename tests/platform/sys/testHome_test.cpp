// Each test program runs in a home of its own: every folder of the user's
// that the editor finds (home, documents, state, data, settings, runtime)
// lies inside it, never in the home of whoever runs the suite, where the
// tests once met the locks of other programs in ~/.local/state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/folders.h"
#include "tests/support/testHome.h"

namespace {

bool inside(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

TEST(TestHome, EveryFolderOfTheUsersIsTheTestProgramsOwn) {
    const testsupport::TestHome* home = testsupport::runningTestHome();
    ASSERT_NE(home, nullptr) << "the test program was not started by the tests' own main";
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::string(value) : std::string("(unset)");
    };
    const struct {
        const char* what;
        std::string folder;
    } folders[] = {
        {"home", sys::homeFolder()},
        {"documents", sys::documentsFolder()},
        {"state", sys::stateHomeFolder()},
        {"data", sys::localAppDataFolder()},
        {"XDG_CONFIG_HOME", variable("XDG_CONFIG_HOME")},
        {"XDG_CACHE_HOME", variable("XDG_CACHE_HOME")},
        {"XDG_RUNTIME_DIR", variable("XDG_RUNTIME_DIR")},
    };
    for (const auto& [what, folder] : folders) {
        EXPECT_TRUE(inside(folder, home->path())) << what << ": " << folder << " outside " << home->path();
        if (!home->givenHome().empty()) {
            EXPECT_FALSE(inside(folder, home->givenHome())) << what << ": " << folder << " in the given home";
        }
    }
    EXPECT_EQ(std::getenv("XDG_DOCUMENTS_DIR"), nullptr);
}

// The password database's home, where a start as root with another user's
// variables keeps its state, is the stand-in of the test program's home.
TEST(TestHome, ThePasswordDatabasesHomeIsAStandInWhereTheKernelAllowsOne) {
    const testsupport::TestHome* home = testsupport::runningTestHome();
    ASSERT_NE(home, nullptr);
    if (home->passwordHomeStandIn().empty()) GTEST_SKIP() << "no mount namespace for this test program";
    const std::string seen = sys::passwordHomeFolder() + "/seen-through-the-stand-in";
    std::ofstream(home->passwordHomeStandIn() + "/seen-through-the-stand-in") << "here";
    EXPECT_TRUE(std::filesystem::exists(seen));
    std::filesystem::remove(seen);
}

}  // namespace
