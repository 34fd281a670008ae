// The export on a file system whose kernel client refuses every rename
// flag (NFS, CIFS): a first export and one over an earlier export place
// the site, keep the builder's files as the very same files and leave
// nothing beside it; a kill between the two steps of a rename without
// flags is finished at the next start; a teammate's file the builder may
// not link is carried all the same.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/site/tbInterruptedExports.h"
#include "tests/app/site/siteExportSample.h"
#include "tests/app/site/siteFolderExport.h"
#include "tests/support/killedRename.h"
#include "tests/support/otherUser.h"
#include "tests/support/refusedRenameFlags.h"

namespace {

namespace fs = std::filesystem;
using sitetest::besideSite;

// Whether `work` (true when it went well), run in a child, was killed just
// before a plain rename onto `name`.
bool killedBeforeRenameOnto(const std::function<bool()>& work, const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
        testsupport::killBeforeRenameOnto(name);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

// The same for an export of `sample`.
bool killedBeforeRenameOnto(const sitetest::SampleSite& sample, const std::string& name) {
    return killedBeforeRenameOnto([&] { return sample.run().siteFileWritten; }, name);
}

// The permission bits a plain mkdir gives a folder in `parent`.
mode_t modeOfAPlainMkdir(const std::string& parent) {
    const std::string probe = parent + "/probe";
    fs::create_directory(probe);
    struct stat made {};
    ::stat(probe.c_str(), &made);
    fs::remove(probe);
    return made.st_mode & 07777;
}

TEST(ExportWithoutRenameFlags, AFirstExportAndOneOverItPlaceTheSite) {
    sitetest::SampleSite sample;
    const testsupport::RefusedRenameFlags refused;
    tbSiteExportReport report = sample.run();
    ASSERT_TRUE(report.siteFileWritten) << tbSiteExportMessage(report);
    EXPECT_GT(refused.refused(), 0);
    sample.temp.write("Flying sites/meadow/notes.txt", "the builder's notes");
    struct stat notes, now;
    ASSERT_EQ(::stat(sample.site("notes.txt").c_str(), &notes), 0);
    const std::string firstSite = sample.temp.read("Flying sites/meadow/meadow.tvf");
    sample.input.site.siteName = "Meadow in rain";
    report = sample.run();
    ASSERT_TRUE(report.siteFileWritten) << tbSiteExportMessage(report);
    EXPECT_EQ(tbSiteExportMessage(report), "");
    EXPECT_NE(sample.temp.read("Flying sites/meadow/meadow.tvf"), firstSite);
    ASSERT_EQ(::stat(sample.site("notes.txt").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, notes.st_ino);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(sample.sites())) beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"meadow"});
}

// An export killed after the empty folder was made at the site's name and
// before the whole new site was renamed onto it; in one case the start
// that finishes it is killed the same way inside its own rename first.
TEST(ExportWithoutRenameFlags, AnExportKilledBetweenItsTwoStepsIsFinishedAtTheNextStart) {
    const struct {
        const char* what;
        bool overEarlier;  // the export replaces an earlier one
        bool startKilled;
    } cases[] = {
        // Before the mend the next start removed the new site and left the
        // empty 0700 folder, which the next export then took for the site's
        // folder and kept closed.
        {"a first export", false, false},
        // Without a stamp naming the empty folder the start took it for the
        // builder's: the site stayed an empty folder, the new one beside it.
        {"over an earlier export", true, false},
        {"a first export, its start killed inside its own rename", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sitetest::SampleSite sample;
        const testsupport::RefusedRenameFlags refused;
        fs::create_directories(sample.sites());
        const mode_t plain = modeOfAPlainMkdir(sample.sites());
        std::string earlierSite;
        if (c.overEarlier) {
            ASSERT_TRUE(sample.run().siteFileWritten);
            earlierSite = sample.temp.read("Flying sites/meadow/meadow.tvf");
            sample.input.site.siteName = "Meadow in rain";
        }
        ASSERT_TRUE(killedBeforeRenameOnto(sample, "meadow"));
        ASSERT_TRUE(fs::is_directory(sample.input.folder)) << "the kill came before the empty folder was made";
        ASSERT_TRUE(fs::is_empty(sample.input.folder));
        if (c.startKilled) {
            ASSERT_TRUE(killedBeforeRenameOnto([&] { return tbRecoverSiteFolders(sample.sites()).putRight.empty(); },
                                               "meadow"));
            ASSERT_TRUE(fs::is_empty(sample.input.folder));
        }

        const tbExportRecovery recovered = tbRecoverSiteFolders(sample.sites());
        EXPECT_EQ(recovered.putRight, std::vector<std::string>{"An export into " + sample.input.folder +
                                                               " that was interrupted was finished: the new site is "
                                                               "in place."});
        EXPECT_EQ(recovered.leftAlone, std::vector<std::string>());
        EXPECT_TRUE(fs::is_regular_file(sample.site("meadow.tvf")));
        if (c.overEarlier) {
            EXPECT_NE(sample.temp.read("Flying sites/meadow/meadow.tvf"), earlierSite);
        }
        EXPECT_EQ(sample.temp.read("Flying sites/meadow/wind.wav"), "RIFF wind");
        EXPECT_EQ(besideSite(sample.sites(), "meadow"), std::vector<std::string>());
        struct stat site {};
        ASSERT_EQ(::stat(sample.input.folder.c_str(), &site), 0);
        EXPECT_EQ(site.st_mode & 07777, plain);

        const tbSiteExportReport again = sample.run();
        ASSERT_TRUE(again.siteFileWritten) << tbSiteExportMessage(again);
        ASSERT_EQ(::stat(sample.input.folder.c_str(), &site), 0);
        EXPECT_EQ(site.st_mode & 07777, plain);
    }
}

// A builder's folder (setgid, the group may write) moved into the new site
// by a rename without flags, the export killed between the empty folder
// made at its name and the rename onto it. Before the mend the next start
// filled the empty 0700 folder with what the builder's held: another
// folder, whose group and mode the team lost.
TEST(ExportWithoutRenameFlags, ABuildersFolderMovedOverStaysTheVerySameFolderAfterAKill) {
    sitetest::SampleSite sample;
    const testsupport::RefusedRenameFlags refused;
    ASSERT_TRUE(sample.run().siteFileWritten);
    fs::create_directory(sample.site("photos"));
    ASSERT_EQ(::chmod(sample.site("photos").c_str(), 02775), 0);
    sample.temp.write("Flying sites/meadow/photos/a.jpg", "a photo");
    struct stat photos {};
    ASSERT_EQ(::stat(sample.site("photos").c_str(), &photos), 0);
    sample.input.site.siteName = "Meadow in rain";
    ASSERT_TRUE(killedBeforeRenameOnto(sample, "photos"));

    const tbExportRecovery recovered = tbRecoverSiteFolders(sample.sites());
    EXPECT_EQ(recovered.leftAlone, std::vector<std::string>());
    struct stat now {};
    ASSERT_EQ(::stat(sample.site("photos").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, photos.st_ino);
    EXPECT_EQ(now.st_mode, photos.st_mode);
    EXPECT_EQ(sample.temp.read("Flying sites/meadow/photos/a.jpg"), "a photo");
    EXPECT_EQ(besideSite(sample.sites(), "meadow"), std::vector<std::string>());
}

// A teammate's read-only file in a site another user exports, on a file
// system without rename flags: the kernel's protected_hardlinks lets that
// user not link it, so it cannot be carried by a second name. Before the
// mend it was left in a hidden earlier folder beside the site, told as a
// file system that "can give a file no name without replacing".
TEST(ExportWithoutRenameFlags, ATeammatesFileTheBuilderMayNotLinkStaysInTheSite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play a teammate and the builder";
    std::ifstream protectedLinks("/proc/sys/fs/protected_hardlinks");
    int protection = 0;
    if (!(protectedLinks >> protection) || protection != 1) GTEST_SKIP() << "protected_hardlinks is off";
    sitetest::SampleSite sample;
    ::chmod(sample.temp.path().c_str(), 0755);
    ::chmod(sample.temp.file("wind.wav").c_str(), 0644);
    fs::create_directories(sample.sites());
    ASSERT_EQ(::chown(sample.sites().c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const testsupport::RefusedRenameFlags refused;
    const auto exportAsNobody = [&] {
        return testsupport::asNobody([&] {
            const tbSiteExportReport report = sample.run();
            return report.siteFileWritten ? tbSiteExportMessage(report) : report.failure;
        });
    };
    ASSERT_EQ(exportAsNobody(), "");
    // The teammate's (root's here): read-only to the builder.
    sample.temp.write("Flying sites/meadow/notes.txt", "the teammate's notes");
    ASSERT_EQ(::chmod(sample.site("notes.txt").c_str(), 0644), 0);
    struct stat notes {};
    ASSERT_EQ(::stat(sample.site("notes.txt").c_str(), &notes), 0);
    sample.input.site.siteName = "Meadow in rain";
    EXPECT_EQ(exportAsNobody(), "");
    struct stat now {};
    ASSERT_EQ(::stat(sample.site("notes.txt").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, notes.st_ino);
    EXPECT_EQ(sample.temp.read("Flying sites/meadow/notes.txt"), "the teammate's notes");
    EXPECT_EQ(besideSite(sample.sites(), "meadow"), std::vector<std::string>());
}

}  // namespace
