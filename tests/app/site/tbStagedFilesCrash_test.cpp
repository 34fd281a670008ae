// A set of files whose program dies at any step of its commit: the next set
// opened in the same folder finds the site folder exactly as the earlier set
// left it or exactly as the new one makes it, never half of each, and no
// earlier file is lost. The program is a child process that ends with
// _exit at the chosen step, as a crash, a kill or a power cut would end it
// (every step that changes the disk is flushed before the next begins, so
// what a power cut keeps is a point between two steps as well).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/site/tbInterruptedExports.h"
#include "app/site/tbStagedFiles.h"
#include "app/site/tbStagingFolder.h"
#include "tests/app/site/plantedStaging.h"
#include "tests/support/folderTree.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::folderTree;
using Tree = std::map<std::string, std::string>;

constexpr int kKilled = 77;

class StagedCommitCrash : public ::testing::Test {
protected:
    std::string site(const std::string& name) const { return temp.file("sites/meadow/" + name); }

    // The earlier export: a site file, a picture in a folder of its own, and
    // a file of the user's.
    void earlier() const {
        fs::remove_all(temp.file("sites"));
        fs::create_directories(site("high"));
        temp.write("sites/meadow/meadow.tvf", "old site");
        temp.write("sites/meadow/high/a.dds", "old a");
        temp.write("sites/meadow/notes.txt", "the user's own");
        // A picture with a second name beside the site: written into, not
        // replaced, and put back the same way.
        fs::create_hard_link(site("high/a.dds"), temp.file("sites/a-link.dds"));
    }

    // The new export: a file over an earlier one, one in a folder the commit
    // makes, one where there was none, and the site file.
    bool commitNewSet() const {
        tbStagedFiles files(temp.file("sites/meadow"));
        std::string error;
        bool done = files.open(error);
        const std::pair<const char*, const char*> fresh[] = {
            {"high/a.dds", "new a"}, {"medium/c.dds", "new c"}, {"b.dds", "new b"}, {"meadow.tvf", "new site"}};
        for (const auto& [name, bytes] : fresh) {
            const std::string text = bytes;
            done = done && files.stage(site(name),
                                       [&text](const std::string& path, std::string*) {
                                           std::ofstream(path, std::ios::binary) << text;
                                           return true;
                                       },
                                       &error);
        }
        return done && files.commit(error);
    }

    // The new export committed in a child that ends at step `stop` of the
    // disk's (counted from 0 over opening and committing); the child's exit
    // status: kKilled when it was stopped, 0 when it was done first.
    int commitStoppingAt(int stop) const {
        const pid_t child = ::fork();
        if (child == 0) {
            int step = 0;
            tbSetStagingStepWatch([&] {
                if (step++ == stop) ::_exit(kKilled);
            });
            ::_exit(commitNewSet() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void everyStop(const std::function<void(bool& toldUndone)>& next);

    // The next export's opening, which deals with what the stopped one left.
    std::vector<std::string> openNext() const {
        tbStagedFiles next(temp.file("sites/meadow"));
        std::string error;
        EXPECT_TRUE(next.open(error)) << error;
        return next.recovered().kept;
    }

    sitetest::OwnStampBook stamps;
    testsupport::TempFolder temp;
};

// Stops the new export at every step in turn, from the first to the one
// after which it is done, and lets `next` (the next export, or the next
// start) deal with what is left: every site then holds exactly the earlier
// export or exactly the new one.
void StagedCommitCrash::everyStop(const std::function<void(bool& toldUndone)>& next) {
    earlier();
    const Tree before = folderTree(temp.file("sites"));
    ASSERT_EQ(commitStoppingAt(-1), 0);
    const Tree after = folderTree(temp.file("sites"));
    ASSERT_NE(before, after);

    int stops = 0, old = 0;
    for (int stop = 0;; ++stop) {
        SCOPED_TRACE("stopped at step " + std::to_string(stop));
        earlier();
        const int status = commitStoppingAt(stop);
        if (status == 0) break;
        ASSERT_EQ(status, kKilled);
        ++stops;
        // A commit under way is undone, and told.
        bool committing = false;
        for (const auto& [name, bytes] : folderTree(temp.file("sites")))
            committing = committing || (name.ends_with("/record") && bytes.find("\nstate c\n") != std::string::npos);
        bool toldUndone = false;
        next(toldUndone);
        const Tree found = folderTree(temp.file("sites"));
        EXPECT_TRUE(found == before || found == after) << "half old, half new:\n" << ::testing::PrintToString(found);
        if (found == before) ++old;
        EXPECT_EQ(toldUndone, committing);
        ASSERT_LT(stop, 100) << "the commit never ends";
    }
    // Every rename and flush of the commit was a stop; the last ones find
    // the new export in place, the first ones the earlier.
    EXPECT_GE(stops, 12);
    EXPECT_GT(old, 0);
    EXPECT_LT(old, stops);
}

TEST_F(StagedCommitCrash, TheNextExportFindsTheSiteWholeAfterAStopAtAnyStep) {
    everyStop([this](bool& toldUndone) {
        tbStagedFiles next(temp.file("sites/meadow"));
        std::string error;
        EXPECT_TRUE(next.open(error)) << error;
        EXPECT_TRUE(next.recovered().kept.empty());
        toldUndone = !next.recovered().undone.empty();
    });
}

// The next start of the editor puts every site in its flying sites folder
// right before anyone reads it, and says what it undid; so does an export
// of another site beside it.
TEST_F(StagedCommitCrash, TheNextStartFindsEverySiteWholeAndSaysWhatItPutRight) {
    everyStop([this](bool& toldUndone) {
        const tbStagingRecovery found = tbRecoverSiteFolders(temp.file("sites"));
        EXPECT_TRUE(found.kept.empty());
        toldUndone = !found.undone.empty();
        if (toldUndone)
            EXPECT_EQ(tbRecoveryText(found), "An export into " + temp.file("sites/meadow") +
                                                 " that was interrupted was undone: its earlier files are back in "
                                                 "place.");
        else
            EXPECT_EQ(tbRecoveryText(found), "");
    });
}

// An earlier file that cannot go back to its name (a folder was made there
// since) is kept where it waits, with the record, and told; once the name is
// free again the next export puts it back.
TEST_F(StagedCommitCrash, AnEarlierFileThatCannotGoBackIsKeptAndToldUntilItCan) {
    earlier();
    const Tree before = folderTree(temp.file("sites"));
    // The first stop at which the earlier site file waits aside.
    int stop = 0;
    for (;; ++stop) {
        earlier();
        ASSERT_EQ(commitStoppingAt(stop), kKilled);
        if (!fs::exists(site("meadow.tvf"))) break;
        openNext();
        ASSERT_LT(stop, 100);
    }
    fs::create_directories(site("meadow.tvf"));
    temp.write("sites/meadow/meadow.tvf/x", "in the way");
    const std::vector<std::string> told = openNext();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("could not be undone"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("(" + site("meadow.tvf") + ")"), std::string::npos) << told[0];

    fs::remove_all(site("meadow.tvf"));
    EXPECT_TRUE(openNext().empty());
    EXPECT_EQ(folderTree(temp.file("sites")), before);
}

}  // namespace
