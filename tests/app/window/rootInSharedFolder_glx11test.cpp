// The built program started as root on a shared folder (root's, 1777, as
// /tmp is) that holds a user's `TolvaneSim`, with her links at the log and
// at the settings leading to files of root's: named with -SETTINGSPATH, or
// as her documents folder in her user-dirs.dirs with her HOME kept (as
// `sudo -E` keeps it). Root writes nothing through her links and makes
// nothing in her folder; it works in its own and says so once. Before the
// mend the log filled the first file of root's at start, the settings the
// second at exit, and root made Projects, Schemes and Flying sites in her
// folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/otherUser.h"
#include "tests/support/programHarness.h"
#include "tests/support/rootWithUsersHome.h"
#include "tests/support/wholeFile.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramHarness;

constexpr const char kMotd[] = "root's message of the day\n";
constexpr const char kEnvironment[] = "PATH=/usr/bin\n";

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Her shared folder, and root's files her links lead to.
struct SharedPlace {
    SharedPlace() {
        ::chmod(place.path().c_str(), 0755);
        fs::create_directories(place.file("etc"));
        place.write("etc/motd", kMotd);
        place.write("etc/environment", kEnvironment);
        fs::create_directories(shared);
        ::chmod(shared.c_str(), 01777);
        const std::string motd = place.file("etc/motd"), environment = place.file("etc/environment");
        const std::string hers = shared + "/TolvaneSim";
        made = testsupport::asNobody([&] {
            return ::mkdir(hers.c_str(), 0755) == 0 && ::mkdir((hers + "/Settings").c_str(), 0755) == 0 &&
                           ::symlink(motd.c_str(), (hers + "/tolvaneBuilder_diagnostic.txt").c_str()) == 0 &&
                           ::symlink(environment.c_str(), (hers + "/Settings/tolvaneBuilderSettings.sim").c_str()) == 0
                       ? ""
                       : "her folder could not be made";
        });
    }
    testsupport::TempFolder place;
    const std::string shared = place.file("shared");
    std::string made;
};

// Starts the program, waits for its window and for the box about the
// folders, answers it, and leaves with Shift+Esc, which writes the
// settings; false (with the log) when any step fails.
::testing::AssertionResult startedToldAndLeft(ProgramHarness& program, const std::vector<std::string>& arguments) {
    if (!program.start(arguments))
        return ::testing::AssertionFailure() << "cannot start " << ProgramHarness::programPath();
    const unsigned long window = program.waitForWindow("TolvaneBuilder ");
    if (!window) return ::testing::AssertionFailure() << "no window\n" << program.log();
    unsigned long box = 0;
    program.waitFor("the box about the folders", [&] {
        for (const unsigned long shown : program.shownWindows())
            if (program.xdotool({"getwindowname", std::to_string(shown)}) == "TolvaneBuilder\n") box = shown;
        return box != 0;
    });
    if (!box) return ::testing::AssertionFailure() << "no box about the folders\n" << program.log();
    program.screenshot(box, "folderBox");
    if (!program.focus(box) || !program.key("Return") || !program.waitForClosed(box))
        return ::testing::AssertionFailure() << "the box was not answered";
    if (!program.focus(window) || !program.keyDown("shift") || !program.key("Escape") || !program.keyUp("shift"))
        return ::testing::AssertionFailure() << "Shift+Esc not sent";
    const std::optional<int> status = program.waitForExit();
    if (status != 0) return ::testing::AssertionFailure() << "did not end well\n" << program.log();
    return ::testing::AssertionSuccess();
}

// Her links lead where they did, to root's files as they were, and all in
// her folder is hers; root's log, in its own folder `own` (`told` as the
// program names it), tells once which folder, whose, and where the work went.
void expectHerFolderUntouched(const SharedPlace& place, const std::string& own, const std::string& told) {
    EXPECT_EQ(testsupport::fileText(place.place.file("etc/motd")), kMotd);
    EXPECT_EQ(testsupport::fileText(place.place.file("etc/environment")), kEnvironment);
    for (const auto& entry : fs::recursive_directory_iterator(place.shared)) {
        struct stat status {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, entry.path() == place.shared ? 0u : testsupport::kNobody) << entry.path();
    }
    EXPECT_TRUE(fs::is_symlink(place.shared + "/TolvaneSim/tolvaneBuilder_diagnostic.txt"));
    EXPECT_TRUE(fs::is_symlink(place.shared + "/TolvaneSim/Settings/tolvaneBuilderSettings.sim"));
    const std::string log = testsupport::fileText(own + "/tolvaneBuilder_diagnostic.txt");
    EXPECT_EQ(countOf(log, "The folder \"" + place.shared + "/TolvaneSim\" belongs to nobody"), 1u) << log;
    EXPECT_EQ(countOf(log, "keeps its settings, log and work in \"" + told + "\" instead"), 1u) << log;
    EXPECT_TRUE(fs::exists(own + "/Settings/tolvaneBuilderSettings.sim"));
}

TEST(RootInSharedFolder, SettingsPathNamingItWritesNothingThroughHerLinks) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    SharedPlace place;
    ASSERT_EQ(place.made, "");
    ProgramHarness program("rootInSharedFolderSettingsPath");
    ASSERT_TRUE(startedToldAndLeft(program, {"-SETTINGSPATH", place.shared}));
    // Root's own documents folder, from its own HOME.
    const std::string own = program.documents() + "/TolvaneSim";
    expectHerFolderUntouched(place, own, own);
}

TEST(RootInSharedFolder, HerDocumentsFolderNamingItWritesNothingThroughHerLinks) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    if (!testsupport::mountNamespaceGiven()) GTEST_SKIP() << "this machine gives the test no mount namespace";
    SharedPlace place;
    ASSERT_EQ(place.made, "");
    ProgramHarness program("rootInSharedFolderDocuments");
    // Her home, with her user-dirs.dirs naming the shared folder as her
    // documents folder.
    const fs::path home = fs::path(program.documents()).parent_path();
    fs::create_directories(home / ".config");
    std::ofstream((home / ".config/user-dirs.dirs").string()) << "XDG_DOCUMENTS_DIR=\"" << place.shared << "\"\n";
    ASSERT_TRUE(testsupport::giveHomeToNobody(program));
    testsupport::TempFolder rootsHome;
    testsupport::startWithRootsHome(program, rootsHome.path());
    ASSERT_TRUE(startedToldAndLeft(program, {}));
    expectHerFolderUntouched(place, rootsHome.file("TolvaneSim"), "/root/TolvaneSim");
}

}  // namespace
