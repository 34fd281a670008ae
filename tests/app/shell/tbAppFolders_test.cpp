// A first run on a fresh account: the folders the editor writes to are made,
// and the first one that cannot be written is named with the system's reason.
#include "app/shell/tbAppFolders.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <tuple>
#include <vector>

#include "app/shell/tbAtomicSave.h"

#include "tests/support/saveFault.h"
#include "tests/support/tempFolder.h"

TEST(AppDataFolders, AreMadeWhenMissingAndKeptWhenPresent) {
    testsupport::TempFolder home;
    const std::string simulator = home.file("Documents/TolvaneSim/");
    ASSERT_TRUE(tbCreateAppDataFolders(simulator));
    for (const char* name : {"Settings", "Projects", "Schemes", "Flying sites"})
        EXPECT_TRUE(std::filesystem::is_directory(simulator + name)) << name;

    home.write("Documents/TolvaneSim/Projects/kept.tvp", "x");
    ASSERT_TRUE(tbCreateAppDataFolders(simulator));
    EXPECT_EQ(home.read("Documents/TolvaneSim/Projects/kept.tvp"), "x");

    // A file where a folder belongs is reported, and the others are still made.
    std::filesystem::remove_all(simulator);
    std::filesystem::create_directories(simulator);
    home.write("Documents/TolvaneSim/Schemes", "not a folder");
    std::string error;
    EXPECT_FALSE(tbCreateAppDataFolders(simulator, &error));
    EXPECT_NE(error.find("Schemes"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(simulator + "Flying sites"));
}

namespace {

// Refuses files in one folder with a reason, as a read-only folder does.
tbFolderWriteCheck refusing(const std::string& refused, const std::string& why) {
    return [refused, why](const std::string& folder, std::string* reason) {
        if (std::filesystem::path(folder) != std::filesystem::path(refused)) return true;
        *reason = why;
        return false;
    };
}

}  // namespace

// Before the mend a read-only home or documents folder was told only by a
// raw lock-file error, and a save there later failed without saying why.
TEST(AppDataFolders, TheFirstFolderThatCannotBeWrittenIsNamedWithTheSystemsReason) {
    testsupport::TempFolder home;
    const std::string documents = home.file("Documents");
    const std::string simulator = documents + "/TolvaneSim";
    std::filesystem::create_directories(documents);

    // The folders could not be made in a read-only documents folder: that
    // folder is the one named.
    auto problem = tbFindUnwritableAppDataFolder(simulator, refusing(documents, "Permission denied"));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->folder, documents);
    EXPECT_EQ(problem->reason, "Permission denied");

    ASSERT_TRUE(tbCreateAppDataFolders(simulator));
    EXPECT_FALSE(tbFindUnwritableAppDataFolder(simulator, refusing(documents, "Permission denied")).has_value())
        << "the folders exist and take files";
    problem = tbFindUnwritableAppDataFolder(simulator, refusing(simulator + "/Projects", "Read-only file system"));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->folder, simulator + "/Projects");
    EXPECT_EQ(problem->reason, "Read-only file system");

    const std::string text = tbUnwritableFolderText(*problem);
    EXPECT_NE(text.find("\"" + simulator + "/Projects\": Read-only file system."), std::string::npos) << text;

    // A file where a folder belongs.
    std::filesystem::remove_all(simulator + "/Schemes");
    home.write("Documents/TolvaneSim/Schemes", "not a folder");
    problem = tbFindUnwritableAppDataFolder(simulator, tbCanSaveIn);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->folder, simulator + "/Schemes");
    EXPECT_EQ(problem->reason, "Not a directory");
}

TEST(AppDataFolders, TheWriteCheckLeavesNothingAndGivesTheSystemsReason) {
    testsupport::TempFolder home;
    std::string reason;
    EXPECT_TRUE(tbCanSaveIn(home.path(), &reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "the check's file was left behind";
    home.write("file", "x");
    EXPECT_FALSE(tbCanSaveIn(home.file("file"), &reason));
    EXPECT_EQ(reason, "Not a directory");
}

// Before the mend the check made an empty file, which a full disk allows,
// so a full disk was first told when the settings could not be saved at exit.
TEST(AppDataFolders, TheWriteCheckWritesAsTheWriterDoes) {
    testsupport::TempFolder home;
    using Step = testsupport::SaveFault::Step;
    for (const auto& [step, code, why] : {std::tuple{Step::write, ENOSPC, "No space left on device"},
                                          std::tuple{Step::sync, EIO, "Input/output error"}}) {
        std::string reason;
        {
            testsupport::SaveFault fault("", step, code);
            EXPECT_FALSE(tbCanSaveIn(home.path(), &reason));
        }
        EXPECT_EQ(reason, why);
        EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    }
}

// Before the mend the check made a file with a name shorter than the
// writer's temporaries in its folder, so a settings folder whose path left
// room for the check's file but not for the settings file passed, and the
// settings were never saved.
TEST(AppDataFolders, AFolderWhosePathLeavesNoRoomForTheEditorsFilesIsTold) {
    testsupport::TempFolder home;
    // The settings folder's path leaves room for 20 more bytes.
    const size_t settingsLength = PATH_MAX - 1 - 20;
    std::string simulator = home.path();
    while (simulator.size() + 1 + 200 + 1 < settingsLength - 9) simulator += "/" + std::string(200, 'd');
    simulator += "/" + std::string(settingsLength - 9 - simulator.size() - 1, 'e');
    ASSERT_TRUE(tbCreateAppDataFolders(simulator));
    ASSERT_EQ((simulator + "/Settings").size(), settingsLength);
    const auto problem = tbFindUnwritableAppDataFolder(simulator, tbCanSaveIn);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->folder, simulator + "/Settings");
    EXPECT_EQ(problem->reason, "File name too long");
    EXPECT_TRUE(std::filesystem::is_empty(simulator + "/Settings")) << "the check's file was left behind";
}

// Before the mend a settings path longer than the system takes was told by
// its nearest existing parent with "No such file or directory".
TEST(AppDataFolders, ASettingsPathTooLongIsToldAsSuch) {
    testsupport::TempFolder home;
    std::string simulator = home.path();
    while (simulator.size() < 4237) simulator += "/" + std::string(200, 'd');
    simulator += "/";
    const auto problem = tbFindUnwritableAppDataFolder(simulator, tbCanSaveIn);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->folder, simulator.substr(0, simulator.size() - 1));
    EXPECT_EQ(problem->reason, "File name too long");
}

// Before the mend the check wrote a fixed name, which a save's sweep beside
// it removed and which two starts at once shared: both then told a folder
// they could write as one they could not.
TEST(AppDataFolders, ChecksAndSavesAtOnceDoNotDisturbEachOther) {
    testsupport::TempFolder home;
    const std::string folder = home.path();
    std::vector<pid_t> children;
    for (int child = 0; child < 3; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int failures = 0;
            for (int round = 0; round < 150; ++round) {
                std::string reason;
                if (!tbCanSaveIn(folder, &reason)) ++failures;
                if (child == 2 && !tbSaveFileAtomically(folder + "/settings.sim", "settings")) ++failures;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a check or a save failed";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}
