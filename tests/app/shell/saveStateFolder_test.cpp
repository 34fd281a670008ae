// The editor's state folder (its stamps and kept copies) is the effective
// user's own whoever started it: a start as root that kept a user's HOME
// (`sudo -E`) makes nothing in that home, and the user's own saves go on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbErrorBox.h"
#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbKeptBytes.h"
#include "platform/sys/fileIdentity.h"
#include "platform/ui/messageBox.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/otherUser.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

uid_t ownerOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// The user's project in `projects`, made by the user, with two names
// (site.tvq, site-too.tvq): a save rewrites it in place, its old bytes kept
// aside under a stamp in the saver's state folder. Its path, or why not.
std::string usersProjectWithTwoNames(const std::string& projects) {
    const std::string path = projects + "/site.tvq";
    const std::string said = testsupport::asNobody([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        const bool made = fd >= 0 && ::write(fd, "the user's site", 15) == 15 && ::close(fd) == 0 &&
                          ::link(path.c_str(), (projects + "/site-too.tvq").c_str()) == 0;
        return made ? "" : "not made";
    });
    return said.empty() ? path : said;
}

// Two in-place saves of `path` by the user nobody, whose HOME is `home`
// and whose XDG_STATE_HOME is not set: the boxes they showed, then the
// error of the first that failed.
std::string savedTwiceByTheUser(const std::string& home, const std::string& path) {
    return testsupport::asNobody([&] {
        ::unsetenv("XDG_STATE_HOME");
        ::setenv("HOME", home.c_str(), 1);
        std::string boxes;
        tbSetErrorBoxSink([&](const std::string& title, const std::string& text) {
            boxes += "[" + title + "] " + text + "\n";
        });
        for (const char* bytes : {"saved once", "saved twice"}) {
            std::string error;
            if (!tbSaveFileAtomically(path, bytes, &error)) return boxes + error;
        }
        return boxes;
    });
}

// Before the mend root's save made the user's ~/.local, ~/.local/state and
// the editor's folders in it root's (0700): the user's other programs lost
// ~/.local/share, and every in-place save of the user's said its old bytes
// could not be kept aside, naming no folder.
TEST(SaveStateFolder, RootWithAUsersHomeMakesNothingThereAndTheUserStillSavesInPlace) {
    testsupport::TempFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string home = scratch.file("home");
    const std::string projects = home + "/projects";
    for (const std::string& folder : {home, projects}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    }
    const std::string path = projects + "/site.tvq";
    ASSERT_EQ(usersProjectWithTwoNames(projects), path);
    {
        const testsupport::ScopedEnv userHome("HOME", home), noState("XDG_STATE_HOME", std::nullopt);
        std::string error;
        ASSERT_TRUE(tbSaveFileAtomically(path, "saved by root", &error)) << error;
    }
    EXPECT_FALSE(fs::exists(home + "/.local")) << "root made a folder in the user's home";
    // The user's in-place save, with the same HOME and no state variable.
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::unsetenv("XDG_STATE_HOME");
                  ::setenv("HOME", home.c_str(), 1);
                  std::string error;
                  return tbSaveFileAtomically(path, "saved by the user", &error) ? "" : error;
              }),
              "");
    std::ifstream other(projects + "/site-too.tvq");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "saved by the user");
    for (const std::string& folder : {home + "/.local", home + "/.local/state", home + "/.local/state/tolvane-builder"})
        EXPECT_EQ(ownerOf(folder), testsupport::kNobody) << folder;
}

// Before the mend a state folder of the editor's that root left in the
// user's state home (an earlier version's start under sudo -E) stopped every
// in-place save and export of the user's, and the box offered only what
// needs root (chown, removal), though the user may rename it.
TEST(SaveStateFolder, AnotherUsersEditorFolderInTheUsersStateHomeIsMovedAsideAndToldOnce) {
    testsupport::TempFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string home = scratch.file("home"), state = home + "/.local/state";
    const std::string projects = home + "/projects";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    fs::create_directories(state);
    fs::create_directories(projects);
    for (const std::string& folder : {home, home + "/.local", state, projects})
        ASSERT_EQ(::chown(folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    // Root's, with what it kept.
    fs::create_directories(state + "/tolvane-builder/stamps");
    ::chmod((state + "/tolvane-builder").c_str(), 0700);
    std::ofstream(state + "/tolvane-builder/stamps/roots") << "root's";
    const std::string path = projects + "/site.tvq";
    ASSERT_EQ(usersProjectWithTwoNames(projects), path);
    // Two in-place saves of the user's: the first moves the folder aside
    // and says so in a box of its own, the second has nothing to tell.
    const std::string said = savedTwiceByTheUser(home, path);
    EXPECT_EQ(said, "[The editor's own folder] " +
                        tbMovedStateFolderText({state + "/tolvane-builder", state + "/tolvane-builder.root", 0}) +
                        "\n");
    EXPECT_NE(said.find("moved aside to " + state + "/tolvane-builder.root"), std::string::npos) << said;
    std::ifstream other(projects + "/site-too.tvq");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "saved twice");
    EXPECT_EQ(ownerOf(state + "/tolvane-builder"), testsupport::kNobody);
    EXPECT_EQ(ownerOf(state + "/tolvane-builder.root"), 0u);
    std::ifstream kept(state + "/tolvane-builder.root/stamps/roots");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "root's");
}

// Before the mend the box said only that "no folder of the user's own
// could note them", naming no folder and no way out.
TEST(SaveStateFolder, NoFolderOfTheUsersOwnIsToldWithItsOwnerAndWhatToDo) {
    testsupport::TempFolder home;
    ::chmod(home.path().c_str(), 0755);
    ASSERT_EQ(::mkdir(home.file("projects").c_str(), 0777), 0);
    ::chmod(home.file("projects").c_str(), 0777);
    const std::string path = home.file("projects/site.tvq");
    home.write("projects/site.tvq", "the site");
    ::chmod(path.c_str(), 0666);
    ASSERT_EQ(::link(path.c_str(), home.file("projects/site-too.tvq").c_str()), 0);
    // Root's folder as nobody's HOME; nobody's own home is no folder.
    const passwd* nobody = ::getpwuid(testsupport::kNobody);
    ASSERT_TRUE(nobody && !fs::exists(nobody->pw_dir));
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::unsetenv("XDG_STATE_HOME");
                  ::setenv("HOME", home.path().c_str(), 1);
                  std::string error;
                  return tbSaveFileAtomically(path, "saved", &error) ? "saved" : error;
              }),
              "its old bytes could not be kept aside. The folder " + home.path() +
                  " belongs to root, not to you (nobody): the editor makes no folder of yours in it. Set HOME to "
                  "your own home, or XDG_STATE_HOME to a folder of yours.");
    EXPECT_EQ(home.read("projects/site.tvq"), "the site");
    EXPECT_FALSE(fs::exists(home.file(".local")));
}

// Before the mend a state home another program left root's (a `sudo -E`
// of another tool makes ~/.local/state root's) stopped every in-place save
// and every export: the box said "Set HOME to your own home", which it
// already was, and nothing was moved aside.
TEST(SaveStateFolder, AStateHomeTheUserCannotUseStopsNoSave) {
    testsupport::TempFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string home = scratch.file("home");
    const std::string projects = home + "/projects";
    for (const std::string& folder : {home, home + "/.local", projects}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    }
    const std::string state = home + "/.local/state";
    ASSERT_EQ(::mkdir(state.c_str(), 0755), 0);
    const std::string path = projects + "/site.tvq";
    ASSERT_EQ(usersProjectWithTwoNames(projects), path);
    const std::string said = savedTwiceByTheUser(home, path);
    // Told once, with the folder, its owner and the command that gives it back.
    const std::string elsewhere = home + "/.tolvane-builder-state";
    EXPECT_EQ(said, "[The editor's own folder] " +
                        testsupport::asNobody([&] { return tbStateElsewhereText({state, elsewhere, 0}); }) + "\n");
    EXPECT_NE(said.find("belongs to root, not to you (nobody)"), std::string::npos) << said;
    EXPECT_NE(said.find("sudo chown -R nobody " + state), std::string::npos) << said;
    std::ifstream other(projects + "/site-too.tvq");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "saved twice");
    EXPECT_EQ(ownerOf(elsewhere + "/stamps"), testsupport::kNobody);
    EXPECT_TRUE(fs::is_empty(state));
}

// In the child run as the user nobody, whose HOME is `home`: a save of
// `path` killed at its first write into the file, which it rewrites in
// place, so that its old bytes stay kept and noted.
std::string stoppedByTheUser(const std::string& home, const std::string& path) {
    return testsupport::asNobody([&] {
        ::unsetenv("XDG_STATE_HOME");
        ::setenv("HOME", home.c_str(), 1);
        tbSetErrorBoxSink([](const std::string&, const std::string&) {});
        struct stat file {};
        if (::stat(path.c_str(), &file) != 0) return std::string("no file");
        const pid_t child = ::fork();
        if (child == 0) {
            const testsupport::CountedSaveCalls calls([file](int, int fd) {
                struct stat written {};
                if (fd >= 0 && ::fstat(fd, &written) == 0 && sys::sameFile(written, file))
                    ::kill(::getpid(), SIGKILL);
            });
            tbSaveFileAtomically(path, "the site as the stopped save had it");
            ::_exit(0);
        }
        int status = 0;
        return std::string(::waitpid(child, &status, 0) == child && WIFSIGNALED(status) ? "stopped" : "not stopped");
    });
}

// Before the mend the notes kept in ~/.tolvane-builder-state while the
// state home was root's were never read once the user had it back: the
// file a stopped save left opened and saved with no question, its earlier
// bytes hidden beside it (or in that folder) for good.
TEST(SaveStateFolder, WhatWasNotedWhileTheStateHomeWasAnotherUsersIsAskedAboutOnceItIsGivenBack) {
    const struct {
        const char* what;
        bool folderTheUsers;  // else root's: the copy is kept in the editor's own folder
    } cases[] = {{"the copy beside the file", true}, {"the copy in the editor's own folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder scratch;
        ::chmod(scratch.path().c_str(), 0755);
        const std::string home = scratch.file("home"), state = home + "/.local/state";
        const std::string projects = home + "/projects";
        for (const std::string& folder : {home, home + "/.local", state, projects}) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            if (folder != state) {
                ASSERT_EQ(::chown(folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
            }
        }
        const std::string path = projects + "/site.tvq";
        if (c.folderTheUsers) {
            ASSERT_EQ(usersProjectWithTwoNames(projects), path);
        } else {
            ASSERT_EQ(::chown(projects.c_str(), 0, 0), 0);
            std::ofstream(path) << "the user's site";
            ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
            ASSERT_EQ(::link(path.c_str(), (projects + "/site-too.tvq").c_str()), 0);
        }
        ASSERT_EQ(stoppedByTheUser(home, path), "stopped");
        const std::string elsewhere = home + "/.tolvane-builder-state";
        ASSERT_FALSE(fs::is_empty(elsewhere + "/stamps"));
        std::ofstream(path, std::ios::trunc) << "edited by another program";
        // The user runs the command the notice gave.
        ASSERT_EQ(::chown(state.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
        const std::string asked = testsupport::asNobody([&] {
            ::unsetenv("XDG_STATE_HOME");
            ::setenv("HOME", home.c_str(), 1);
            const std::string question = tbInterruptedSaveQuestion(path);
            ui::ScriptedAnswers answers({ui::MessageAnswer::no});
            const bool opens = tbOfferInterruptedSave(path, "Open Flying Site");
            return std::string(opens ? "opens" : "not opened") + ", asked " + std::to_string(answers.asked().size()) +
                   ", copy " + (tbInterruptedSaveCopy(path).empty() ? "gone" : "kept") + "\n" + question;
        });
        EXPECT_EQ(asked.substr(0, asked.find('\n')), "opens, asked 1, copy gone") << asked;
        const std::string copyIn = c.folderTheUsers ? projects + "/" : state + "/tolvane-builder/kept/";
        EXPECT_NE(asked.find("are kept in " + copyIn + kSaveBackupPrefix), std::string::npos) << asked;
        // Taken in whole: the folder kept elsewhere is gone.
        EXPECT_FALSE(fs::exists(elsewhere));
        const std::string earlier = (c.folderTheUsers ? projects : state + "/tolvane-builder/kept") +
                                    "/site (earlier).tvq";
        std::ifstream kept(earlier);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's site") << earlier;
    }
}

}  // namespace
