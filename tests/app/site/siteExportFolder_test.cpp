// The site folder an export changes by one exchange of folders: a child
// killed at every step leaves the earlier site or the new one, and the next
// start leaves nothing beside it; nothing is read through a link at an
// earlier file's name; a racer at the new folder's name makes nothing be
// written outside; the user's own files stay; without a stamp book, or while
// another export of the site runs, nothing is done.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "app/site/tbInterruptedExports.h"
#include "app/site/tbSiteExportBuild.h"
#include "app/site/tbSiteExporter.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/sys/pathWalk.h"
#include "tests/app/site/siteFolderExport.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/folderTree.h"
#include "tests/support/otherUser.h"
#include "tests/support/refusedLinks.h"
#include "tests/support/refusedRenameFlags.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using sitetest::besideSite;
using sitetest::cube;
using sitetest::face;
using sitetest::plantExport;
using sitetest::Tree;
using testsupport::folderTree;
using SiteExportFolderTest = sitetest::SiteFolderExportTest;

// A child killed before each step of an export over an earlier one (every
// folder made, file made, written and flushed, name linked, stamp written,
// rename, the exchange and every removal after it), then a fresh start: the
// site folder is exactly the earlier export or the new one, with the site
// folder's own owner and mode, and nothing is left beside it. Under a plain
// flying sites folder and a setgid one (whose folders inherit the setgid
// bit: 02700 for the export's own), on a file system that exchanges and on
// one that cannot (two renames), on one that makes no second names (FAT), in
// a site folder of the user's own and in one of another user's, as root's
// `tar x` of that user's archive leaves.
// Each case forks an export for every step, so the cases run as tests of
// their own, side by side.
struct KilledExportCase {
    const char* name;
    mode_t parentMode;
    bool anotherUsers;  // the site folder and all in it are nobody's
    bool exchange;      // the file system takes rename flags (else two renames)
    bool links = true;  // the file system makes second names (FAT and exFAT refuse them: EPERM)
};

void PrintTo(const KilledExportCase& c, std::ostream* out) { *out << c.name; }

class SiteExportKillTest : public sitetest::SiteFolderExportTest,
                           public ::testing::WithParamInterface<KilledExportCase> {};

TEST_P(SiteExportKillTest, AKillAtEveryStepLeavesTheEarlierOrTheNewSiteAndNothingBeside) {
    // Before the mend the export gave its folders the site folder's owner
    // before they took their place, and recovery left such folders alone:
    // a crash between the two renames left no site at all, and one after
    // the exchange a whole second copy of the site hidden beside it.
    const KilledExportCase& c = GetParam();
    std::optional<testsupport::RefusedRenameFlags> noExchange;
    if (!c.exchange) noExchange.emplace();
    // Before the mend, where no link could be made, the builder's files
    // were moved into the hidden new folder, and a kill before the exchange
    // had the next start remove them with it.
    std::optional<testsupport::RefusedLinks> noLinks;
    if (!c.links) noLinks.emplace();
    fs::create_directories(sites());
    ::chmod(sites().c_str(), c.parentMode);
    input.faces[0] = face(0xFF204080);
    input.cubemap = cube(0xFF112233);
    input.site.siteName = "Meadow";
    const Tree before = earlierExport();
    const auto plant = [&] {
        plantExport(input.folder, before);
        if (!c.anotherUsers) return;
        for (const auto& [name, bytes] : before) {
            ASSERT_EQ(::lchown(site(name).c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
        }
        ASSERT_EQ(::chown(input.folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    };
    struct stat planted {};
    const auto sameFolderAttributes = [&](const std::string& when) {
        struct stat now {};
        ASSERT_EQ(::stat(input.folder.c_str(), &now), 0) << when;
        EXPECT_EQ(now.st_uid, planted.st_uid) << when;
        EXPECT_EQ(now.st_mode, planted.st_mode) << when;
    };
    int earlierKept = 0;
    std::map<int, Tree> otherwise;  // the step stopped at -> what the site then held
    Tree after;
    for (int stop = 1;; ++stop) {
        ASSERT_LT(stop, 500) << "the export never ends";
        plant();
        ASSERT_EQ(::stat(input.folder.c_str(), &planted), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            int step = 0;
            const auto count = [&] {
                if (++step == stop) ::kill(::getpid(), SIGKILL);
            };
            tbSetExportStepWatch(count);
            testsupport::CountedSaveCalls calls([&](int, int) { count(); });
            ::_exit(run().siteFileWritten ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the export failed";
            after = folderTree(input.folder);
            EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>()) << "after a whole export";
            sameFolderAttributes("after a whole export");
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        const tbExportRecovery recovered = tbRecoverSiteFolders(sites());
        EXPECT_EQ(recovered.leftAlone, std::vector<std::string>()) << "stopped at step " << stop;
        EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>()) << "stopped at step " << stop;
        sameFolderAttributes("stopped at step " + std::to_string(stop));
        const Tree found = folderTree(input.folder);
        if (found == before) ++earlierKept;
        else otherwise[stop] = found;
    }
    EXPECT_NE(after, before);
    EXPECT_EQ(after.at("notes.txt"), "the user's notes");
    EXPECT_EQ(after.at("photos/a.jpg"), "a photo");
    EXPECT_EQ(after.at("high/own.dds"), "the user's picture");
    for (const auto& [stop, found] : otherwise)
        EXPECT_EQ(found, after) << "stopped at step " << stop;
    EXPECT_GT(earlierKept, 10);
    EXPECT_GT(otherwise.size(), 0u) << "some kill falls after the exchange";
}

INSTANTIATE_TEST_SUITE_P(SiteFolders, SiteExportKillTest,
                         ::testing::Values(KilledExportCase{"Plain", 0755, false, true},
                                           KilledExportCase{"Setgid", 02755, false, true},
                                           KilledExportCase{"PlainTwoRenames", 0755, false, false},
                                           KilledExportCase{"AnotherUsers", 0755, true, true},
                                           KilledExportCase{"AnotherUsersTwoRenames", 0755, true, false},
                                           KilledExportCase{"NoLinks", 0755, false, true, false},
                                           KilledExportCase{"NoLinksAnotherUsers", 0755, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link planted at an earlier file's name (as an unpacked archive leaves
// one, leading to a file the exporting user may read): the export reads
// nothing through it and writes nothing through it. At the cube map no
// backup is made of it, and the box says why; at every other name the new
// file simply takes the name.
TEST_F(SiteExportFolderTest, ALinkAtAnEarlierFileIsNeitherReadNorWrittenThrough) {
    temp.write("secret", "the user's secret");
    ::chmod(temp.file("secret").c_str(), 0600);
    for (const char* name : {"meadowcubemap.dds", "meadow.tvf", "meadowicon.dds", "medium/meadow3.dds", "wind.wav",
                             "meadowcubemap_copy.dds"}) {
        SCOPED_TRACE(name);
        fs::remove_all(sites());
        fs::create_directories(site("medium"));
        // An earlier cube map of its own, so that its backup is written too.
        if (std::string(name) != "meadowcubemap.dds") temp.write("Flying sites/meadow/meadowcubemap.dds", "earlier");
        if (std::string(name) != "meadow.tvf") temp.write("Flying sites/meadow/meadow.tvf", "the earlier site");
        fs::create_symlink(temp.file("secret"), site(name));
        const tbSiteExportReport report = run();
        ASSERT_TRUE(report.siteFileWritten) << report.failure;
        EXPECT_EQ(temp.read("secret"), "the user's secret");
        for (const auto& [file, bytes] : folderTree(input.folder))
            EXPECT_EQ(bytes.find("secret"), std::string::npos) << file << " holds what the link leads to";
        const std::string message = tbSiteExportMessage(report);
        if (std::string(name) == "meadowcubemap.dds") {
            EXPECT_FALSE(fs::exists(site("meadowcubemap_copy.dds")));
            EXPECT_NE(message.find("meadowcubemap_copy.dds: the earlier meadowcubemap.dds: it is a link, and the "
                                   "export reads nothing through one"),
                      std::string::npos)
                << message;
        } else {
            // Planted by hand, no record proves the earlier files the
            // export's: they are kept beside the site and named.
            EXPECT_NE(message.find("The earlier site folder is kept as "), std::string::npos) << message;
        }
        if (std::string(name) != "meadowcubemap.dds") {
            EXPECT_EQ(temp.read("Flying sites/meadow/meadowcubemap_copy.dds"), "earlier");
        }
        EXPECT_FALSE(fs::is_symlink(site(name)));
        EXPECT_TRUE(fs::is_regular_file(site(name)));
    }
}

// Before the mend a sound or picture chosen from the site folder itself was
// read by its path: a link planted there (as an unpacked archive leaves
// one) had the export copy what it leads to into the site, readable by all.
// Now it is read beneath the site folder like the earlier cube map: the link
// is refused and named, and nothing is copied through it.
TEST_F(SiteExportFolderTest, AFileChosenInTheSiteFolderIsNotReadThroughALinkThere) {
    temp.write("secret", "the user's secret");
    ::chmod(temp.file("secret").c_str(), 0600);
    struct Case {
        const char* chosen;  // under the site folder
        bool sound;          // the ambient sound, else the spherical picture
    };
    const Case cases[] = {{"wind.wav", true}, {"sounds/wind.wav", true}, {"photos/pano.jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        fs::remove_all(sites());
        fs::create_directories(fs::path(site(c.chosen)).parent_path());
        temp.write("Flying sites/meadow/meadow.tvf", "the earlier site");
        fs::create_symlink(temp.file("secret"), site(c.chosen));
        input.ambientSound = c.sound ? site(c.chosen) : "";
        input.imageMode = c.sound ? 0 : 1;
        input.sphereImage = c.sound ? "" : site(c.chosen);
        const tbSiteExportReport report = run();
        EXPECT_NE(tbSiteExportMessage(report).find("it is a link, and the export reads nothing through one"),
                  std::string::npos)
            << tbSiteExportMessage(report);
        EXPECT_EQ(temp.read("secret"), "the user's secret");
        // The planted link itself stays, told as where it leads.
        for (const auto& [file, bytes] : folderTree(input.folder)) {
            if (bytes.rfind("-> ", 0) == 0) continue;
            EXPECT_EQ(bytes.find("secret"), std::string::npos) << file << " holds what the link leads to";
        }
    }
    // A real file chosen there is copied (or, at its own name, stays).
    fs::remove_all(sites());
    fs::create_directories(site("sounds"));
    temp.write("Flying sites/meadow/sounds/wind.wav", "RIFF wind");
    temp.write("Flying sites/meadow/meadow.tvf", "the earlier site");
    input.ambientSound = site("sounds/wind.wav");
    input.imageMode = 0;
    input.sphereImage.clear();
    ASSERT_TRUE(run().siteFileWritten);
    EXPECT_EQ(temp.read("Flying sites/meadow/wind.wav"), "RIFF wind");
    EXPECT_EQ(temp.read("Flying sites/meadow/sounds/wind.wav"), "RIFF wind");
}

// Someone who may write the flying sites folder replaces the new folder's
// name with a link to a folder of the exporting user's while the export
// writes: nothing is written there, the site stays the earlier export, and
// the box says why.
TEST_F(SiteExportFolderTest, ALinkPutAtTheNewFolderWhileTheExportRunsHasNothingWrittenThrough) {
    // Before the mend a folder of the racer's own put there instead lost
    // its files: the failed export removed whatever stood at its folder's
    // name.
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a folder");
        fs::remove_all(sites());
        fs::remove_all(temp.file("elsewhere"));
        fs::remove_all(temp.file("taken"));
        const Tree before = earlierExport();
        fs::create_directories(temp.file("elsewhere"));
        std::string racers;
        onProgress = [&](float p) {
            if (p != 95) return;
            for (const std::string& name : besideSite(sites(), "meadow")) {
                racers = sites() + "/" + name;
                fs::rename(racers, temp.file("taken"));
                if (link) {
                    fs::create_directory_symlink(temp.file("elsewhere"), racers);
                } else {
                    fs::create_directory(racers);
                    std::ofstream(racers + "/theirs.txt") << "the racer's";
                }
            }
        };
        const tbSiteExportReport report = run();
        onProgress = nullptr;
        EXPECT_FALSE(report.siteFileWritten);
        EXPECT_TRUE(fs::is_empty(temp.file("elsewhere")));
        EXPECT_EQ(folderTree(input.folder), before);
        EXPECT_NE(report.failure.find("its new folder was moved meanwhile"), std::string::npos) << report.failure;
        if (!link) {
            EXPECT_EQ(temp.read(fs::relative(racers + "/theirs.txt", temp.path())), "the racer's");
        }
    }
}

// The user's own files in the site folder stay: the very same files (a
// second name of each), in the very same folders (before the mend a folder
// was made anew and its files linked in, so a shell whose current folder
// it was was left in a removed one); a file added while the export runs is
// moved over after it.
TEST_F(SiteExportFolderTest, TheUsersOwnFilesStayTheVerySameFiles) {
    earlierExport();
    fs::create_directories(site("photos/deeper"));
    struct stat notes, photo, photos, deeper;
    ASSERT_EQ(::stat(site("notes.txt").c_str(), &notes), 0);
    ASSERT_EQ(::stat(site("photos/a.jpg").c_str(), &photo), 0);
    ASSERT_EQ(::stat(site("photos").c_str(), &photos), 0);
    ASSERT_EQ(::stat(site("photos/deeper").c_str(), &deeper), 0);
    // As a shell's current folder holds them.
    const sys::FileDescriptor photosHeld(::open(site("photos").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const sys::FileDescriptor deeperHeld(::open(site("photos/deeper").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(photosHeld && deeperHeld);
    onProgress = [&](float p) {
        if (p == 95) temp.write("Flying sites/meadow/late.txt", "written during the export");
    };
    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_EQ(tbSiteExportMessage(report), "");
    struct stat now;
    ASSERT_EQ(::stat(site("notes.txt").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, notes.st_ino);
    ASSERT_EQ(::stat(site("photos/a.jpg").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, photo.st_ino);
    EXPECT_EQ(now.st_nlink, 1u) << "no other name of it is left anywhere";
    ASSERT_EQ(::stat(site("photos").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, photos.st_ino);
    ASSERT_EQ(::stat(site("photos/deeper").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, deeper.st_ino);
    EXPECT_EQ(sys::pathOfOpened(photosHeld.get()), fs::canonical(site("photos")).string());
    EXPECT_EQ(sys::pathOfOpened(deeperHeld.get()), fs::canonical(site("photos/deeper")).string());
    EXPECT_EQ(temp.read("Flying sites/meadow/late.txt"), "written during the export");
    EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
}

// The site folder's owner, group, mode and attributes go to the new folder,
// and each replaced file's to its new file.
TEST_F(SiteExportFolderTest, TheNewFolderAndFilesTakeWhatTheEarlierOnesHad) {
    earlierExport();
    ::chmod(input.folder.c_str(), 02750);
    ::chmod(site("meadow.tvf").c_str(), 0640);
    ASSERT_EQ(::setxattr(site("meadow.tvf").c_str(), "user.tag", "kept", 4, 0), 0);
    ASSERT_TRUE(run().siteFileWritten);
    struct stat folder, file;
    ASSERT_EQ(::stat(input.folder.c_str(), &folder), 0);
    ASSERT_EQ(::stat(site("meadow.tvf").c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 07777, 02750u);
    EXPECT_EQ(file.st_mode & 07777, 0640u);
    char tag[8] = {};
    EXPECT_EQ(::getxattr(site("meadow.tvf").c_str(), "user.tag", tag, sizeof tag), 4);
    EXPECT_STREQ(tag, "kept");
}

// Without the user's stamp book no export starts (one cut short could
// never be put right): the box says which folder and what to do, and
// nothing changes.
TEST_F(SiteExportFolderTest, WithoutAStampBookNoExportStarts) {
    const Tree before = earlierExport();
    temp.write("state", "a file where the state folder should be");
    const testsupport::ScopedEnv state("XDG_STATE_HOME", temp.file("state"));
    const tbSiteExportReport report = run();
    EXPECT_FALSE(report.siteFileWritten);
    EXPECT_NE(report.failure.find(temp.file("state") + " is not a folder. Move it away"), std::string::npos)
        << report.failure;
    EXPECT_EQ(folderTree(input.folder), before);
    EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
}

// One export of a site at a time: while another holds the site's lock
// file, the export waits, then says so, and changes nothing. The lock
// belongs to an open of the file, not to a process, so the other export's
// hold is taken here, through an open of its own.
TEST_F(SiteExportFolderTest, AnotherExportOfTheSiteUnderWayIsWaitedForThenTold) {
    const Tree before = earlierExport();
    const sys::StampBook book = tbSaveStamps();
    struct stat parent;
    ASSERT_EQ(::stat(sites().c_str(), &parent), 0);
    int error = 0;
    const sys::FileDescriptor other = tbLockSiteExport(book, parent, "meadow", {}, error);
    ASSERT_TRUE(other) << std::strerror(error);
    EXPECT_FALSE(tbLockSiteExport(book, parent, "meadow", {}, error));
    EXPECT_EQ(error, EWOULDBLOCK);
    const tbSiteExportReport report = run();
    EXPECT_FALSE(report.siteFileWritten);
    EXPECT_EQ(report.failure, "Another export into the flying site folder " + input.folder +
                                  " is under way; export again once it has ended.");
    EXPECT_EQ(folderTree(input.folder), before);
}

}  // namespace
