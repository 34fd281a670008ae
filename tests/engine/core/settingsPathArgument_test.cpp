// "-SETTINGSPATH" as the program is given it: each argument whole (a blank
// or a double quote in a folder's name stays), and a folder another user
// owns is taken as that user's HOME is: a start as root makes nothing there
// and writes through none of her links, but works in its own folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/simApplication.h"
#include "engine/core/simConsole.h"
#include "engine/core/simOptions.h"
#include "platform/sys/files.h"
#include "tests/support/childProcess.h"
#include "tests/support/otherUser.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kShowFolder[] = "TOLVANE_TEST_SHOW_SETTINGS_FOLDER";

TEST(SettingsPathArgument, AnArgumentIsTakenWhole) {
    // Run again as a program given its arguments by exec: this test's own
    // binary, asked to show the settings folder it finds.
    if (std::getenv(kShowFolder)) {
        simApplication::useOwnCommandLine();
        const simApplication app(simVersion(2, 5, 'a'), "tolvaneBuilder", nullptr, false);
        std::cout << "settings folder: [" << app.getSettingsFolder() << "]" << std::endl;
        return;
    }
    testsupport::TempFolder temp;
    for (const char* name : {"a \"quoted\" name", "two  blanks"}) {
        SCOPED_TRACE(name);
        const std::string folder = temp.file(name);
        fs::create_directory(folder);
        testsupport::ChildOptions showing;
        showing.environment = {{kShowFolder, "1"}};
        const testsupport::ToolResult shown =
            testsupport::runTool({sys::executablePath(), "--gtest_filter=SettingsPathArgument.AnArgumentIsTakenWhole",
                                  "-SETTINGSPATH", folder},
                                 showing);
        ASSERT_EQ(shown.status, 0) << shown.output;
        EXPECT_NE(shown.output.find("settings folder: [" + folder + "]\n"), std::string::npos) << shown.output;
        // The same arguments given as a list.
        simApplication::setProcessArguments({"/opt/tolvane/tb", "-SETTINGSPATH", folder, "-x"});
        const simApplication app(simVersion(2, 5, 'a'), "tolvaneBuilder", nullptr, false);
        EXPECT_EQ(app.getSettingsFolder(), folder);
        EXPECT_EQ(app.getCommandLineValue("-x"), "");
        simApplication::useOwnCommandLine();
    }
}

// Before the mend a folder whose name starts with '-' given after
// "-SETTINGSPATH" opened a key of its own, and the settings went to the
// documents folder without a word. A key that takes a value takes the next
// argument whatever it starts with; other keys still take none.
TEST(SettingsPathArgument, AValueStartingWithADashIsTheValueOfTheKeyBeforeIt) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::vector<std::string> arguments;  // after the program path
        Pairs pairs;
    } cases[] = {
        {{"-SETTINGSPATH", "-dash"}, {{"-SETTINGSPATH", "-dash"}}},
        {{"-SETTINGSPATH", "-dash", "-x"}, {{"-SETTINGSPATH", "-dash"}, {"-x", ""}}},
        {{"-x", "-SETTINGSPATH", "--", "-y", "v"}, {{"-x", ""}, {"-SETTINGSPATH", "--"}, {"-y", "v"}}},
        {{"-x", "-y"}, {{"-x", ""}, {"-y", ""}}},
        {{"-x", "-SETTINGSPATH"}, {{"-x", ""}, {"-SETTINGSPATH", ""}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"/opt/tolvane/tb"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(arguments[1] + " " + arguments[2]);
        simApplication::setProcessArguments(arguments);
        const simApplication app(simVersion(2, 5, 'a'), "tolvaneBuilder", nullptr, false);
        EXPECT_EQ(app.getCommandLinePairs(), c.pairs);
        simApplication::useOwnCommandLine();
    }
    // The folder "-dash" itself becomes the settings folder.
    testsupport::TempFolder temp;
    fs::create_directory(temp.file("-dash"));
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    simApplication::setProcessArguments({"/opt/tolvane/tb", "-SETTINGSPATH", "-dash"});
    {
        const simApplication app(simVersion(2, 5, 'a'), "tolvaneBuilder", nullptr, false);
        EXPECT_EQ(app.getSettingsFolder(), "-dash");
    }
    simApplication::useOwnCommandLine();
    fs::current_path(before);
}

// Root, started with a user's variables kept, and "-SETTINGSPATH" naming a
// folder of hers where her links stand at the log and at the settings.
class AnotherUsersSettingsPath : public ::testing::Test {
protected:
    void SetUp() override {
        ::chmod(temp.path().c_str(), 0755);
        fs::create_directories(temp.file("root/Documents"));
        fs::create_directories(hers + "/Settings");
        temp.write("root/secret.txt", "root's own");
        for (const char* folder : {"hers", "hers/Settings"})
            ASSERT_EQ(::chown(temp.file(folder).c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
        const std::string secret = temp.file("root/secret.txt");
        const std::string log = hers + "/diag.txt", settings = hers + "/Settings/options.sim";
        ASSERT_EQ(testsupport::asNobody([&] {
                      return ::symlink(secret.c_str(), log.c_str()) == 0 &&
                                     ::symlink(secret.c_str(), settings.c_str()) == 0
                                 ? ""
                                 : "no links";
                  }),
                  "");
    }
    void TearDown() override { simApplication::useOwnCommandLine(); }

    testsupport::TempFolder temp;
    const std::string hers = temp.file("hers");
    // Root's own home: the password database's home stands in for HOME.
    const testsupport::ScopedEnv home{"HOME", temp.file("root")};
    const testsupport::ScopedEnv documents{"XDG_DOCUMENTS_DIR", std::nullopt};
};

TEST_F(AnotherUsersSettingsPath, NothingIsMadeOrWrittenThereAndTheOwnFolderIsUsed) {
    for (const std::string& given : {hers, hers + "/not yet made"}) {
        SCOPED_TRACE(given);
        simApplication::setProcessArguments({"/opt/tolvane/tb", "-SETTINGSPATH", given});
        simApplication app(simVersion(2, 5, 'a'), "tolvaneBuilder", nullptr, false);
        EXPECT_EQ(app.getRefusedSettingsPath(), given);
        EXPECT_NE(app.getSettingsFolder().rfind(hers, 0), 0u) << app.getSettingsFolder();
        {
            simConsole console("diag.txt", false);
            simOptions options;
            options.save("options.sim");
        }
        EXPECT_EQ(temp.read("root/secret.txt"), "root's own");
        EXPECT_FALSE(fs::exists(hers + "/not yet made"));
    }
    // Root's own folder is taken as given.
    simApplication::setProcessArguments({"/opt/tolvane/tb", "-SETTINGSPATH", temp.file("root")});
    const simApplication own(simVersion(2, 5, 'a'), "tolvaneBuilder", nullptr, false);
    EXPECT_EQ(own.getSettingsFolder(), temp.file("root"));
    EXPECT_EQ(own.getRefusedSettingsPath(), "");
}

}  // namespace
