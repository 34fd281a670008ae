// What an export finds in a site folder of earlier exports' staging folders:
// a record, however it came there, moves nothing outside the site folder; a
// folder that is not provably this export's own is left whole and named; of
// its own, only what the export made goes; an earlier file goes back only
// where the name holds what the export put there, or nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/site/tbInterruptedExports.h"
#include "app/site/tbStagedFiles.h"
#include "tests/app/site/plantedStaging.h"
#include "tests/support/folderTree.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using sitetest::plantStaging;
using testsupport::folderTree;
using Tree = std::map<std::string, std::string>;

class StagingRecoveryTest : public ::testing::Test {
protected:
    StagingRecoveryTest() {
        fs::create_directories(site("high"));
        temp.write("sites/meadow/meadow.tvf", "the site");
        temp.write("sites/meadow/high/meadow#high3.dds", "the face");
        fs::create_directories(temp.file("home/empty"));
        temp.write("home/.bashrc", "the user's shell");
        temp.write("victim.txt", "outside");
    }

    std::string site(const std::string& name = "") const { return temp.file("sites/meadow/" + name); }

    // Everything but the site folder (and a link in it to elsewhere).
    Tree outside() const {
        Tree tree = folderTree(temp.path());
        std::erase_if(tree, [](const auto& entry) {
            return entry.first.rfind("sites", 0) == 0 || entry.second.rfind("-> ", 0) == 0;
        });
        return tree;
    }

    tbStagingRecovery openOnce() const {
        tbStagedFiles files(site());
        std::string error;
        EXPECT_TRUE(files.open(error)) << error;
        return files.recovered();
    }

    static tbStagingRecord committing(std::vector<tbStagingRecord::File> files,
                                      std::vector<std::string> folders = {}) {
        tbStagingRecord record;
        record.state = tbStagingRecord::State::committing;
        record.files = std::move(files);
        record.folders = std::move(folders);
        return record;
    }

    sitetest::OwnStampBook stamps;
    testsupport::TempFolder temp;
};

// Records planted in the site folder, stamped as the export's own for the
// very folder they lie in (as only someone who can write the site folder
// could make them), naming places outside it by absolute path, through
// "..", relative to the program's working folder, by a device and inode, and
// through a picture folder that is a link: none of them moves, removes or
// writes anything outside the site folder.
TEST_F(StagingRecoveryTest, APlantedRecordMovesNothingOutsideTheSiteFolder) {
    const std::string home = temp.file("home");
    testsupport::TempFolder elsewhere;
    elsewhere.write("victim.txt", "elsewhere");
    const tbStagingRecord::Stamp victim = sitetest::stampOf(temp.file("victim.txt"));
    const tbStagingRecord::Stamp victimElsewhere = sitetest::stampOf(elsewhere.file("victim.txt"));
    const struct {
        const char* what;
        std::vector<tbStagingRecord::File> files;
        std::vector<std::string> folders;
        bool aside;  // an earlier file waits as o0
    } cases[] = {
        {"an absolute path", {{0, {}, temp.file("victim.txt")}}, {}, true},
        {"a path through ..", {{0, {}, "../../victim.txt"}}, {}, true},
        {"a folder outside", {}, {temp.file("home/empty")}, false},
        {"a folder through ..", {}, {"../../home/empty"}, false},
        {"a new file named by its device and inode", {{0, victim, temp.file("victim.txt")}}, {}, false},
        {"a name through a picture folder that is a link", {{0, victimElsewhere, "high/victim.txt"}}, {}, true},
        {"a new file through a picture folder that is a link", {{0, victimElsewhere, "high/victim.txt"}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Tree before = outside();
        const Tree siteBefore = folderTree(site());
        const std::string planted = sitetest::stagingName('a');
        if (std::string(c.what).find("link") != std::string::npos) {
            fs::rename(site("high"), site("high.kept"));
            fs::create_directory_symlink(elsewhere.path(), site("high"));
        }
        plantStaging(site(), planted, committing(c.files, c.folders), true,
                     c.aside ? Tree{{"o0", "planted bytes"}} : Tree{});
        const std::string workingFolder = fs::current_path();
        fs::current_path(home);
        const tbStagingRecovery found = openOnce();
        fs::current_path(workingFolder);
        EXPECT_EQ(outside(), before);
        EXPECT_EQ(temp.read("home/.bashrc"), "the user's shell");
        EXPECT_TRUE(fs::is_directory(temp.file("home/empty")));
        EXPECT_EQ(temp.read("victim.txt"), "outside");
        EXPECT_EQ(elsewhere.read("victim.txt"), "elsewhere");
        if (fs::is_symlink(site("high"))) {
            fs::remove(site("high"));
            fs::rename(site("high.kept"), site("high"));
        }
        fs::remove_all(site(planted));
        EXPECT_EQ(folderTree(site()), siteBefore);
    }
}

// A record names its files relative to the site folder: a name the program's
// working folder also has stays within the site folder.
TEST_F(StagingRecoveryTest, ARelativeNameIsTheSiteFoldersOwn) {
    plantStaging(site(), sitetest::stagingName('a'), committing({{0, {}, ".bashrc"}}), true, {{"o0", "earlier"}});
    const std::string workingFolder = fs::current_path();
    fs::current_path(temp.file("home"));
    const tbStagingRecovery found = openOnce();
    fs::current_path(workingFolder);
    EXPECT_EQ(temp.read("home/.bashrc"), "the user's shell");
    EXPECT_EQ(temp.read("sites/meadow/.bashrc"), "earlier");
    EXPECT_EQ(found.undone.size(), 1u);
}

// Folders named like staging folders that are not provably this export's
// own: a whole record copied from another site folder, or from another
// folder in this one (as tar or cp leave it), a user's folder without a
// record, an empty one, a locked one (its export runs), one of another mode
// or owner and one whose record is not whole. Each stays whole, and all but
// the locked one are named.
TEST_F(StagingRecoveryTest, FoldersThatAreNotProvablyTheExportsOwnStayWhole) {
    // A real staging folder's record from another site folder.
    fs::create_directories(temp.file("sites/other"));
    plantStaging(temp.file("sites/other"), sitetest::stagingName('9'), committing({{0, {}, "meadow.tvf"}}), true);
    const std::string copied = temp.read("sites/other/" + sitetest::stagingName('9') + "/record");
    fs::remove_all(temp.file("sites/other"));
    tbStagingRecord fromOther;
    ASSERT_TRUE(tbReadStagingRecord(copied, fromOther));
    const struct {
        std::string name;
        bool record, stamped;
        tbStagingRecord what;
        mode_t mode;
        uid_t owner;
        bool named;
    } cases[] = {
        {sitetest::stagingName('9'), true, false, fromOther, 0700, 0, true},
        {sitetest::stagingName('a'), true, false, committing({{0, {}, "meadow.tvf"}}), 0700, 0, true},
        {".tolvane-export-myfold", false, false, {}, 0700, 0, true},
        {sitetest::stagingName('e'), true, true, committing({{0, {}, "meadow.tvf"}}), 0700, 0, false},  // locked below
        {sitetest::stagingName('1'), true, true, committing({{0, {}, "meadow.tvf"}}), 0755, 0, true},
        {sitetest::stagingName('2'), true, true, committing({{0, {}, "meadow.tvf"}}), 0700, 65534, true},
        {".tolvane-making-Qr90St", true, false, committing({{0, {}, "meadow.tvf"}}), 0700, 0, true},
    };
    for (const auto& c : cases) {
        plantStaging(site(), c.name, c.what, c.stamped, {{"o0", "planted"}, {"notes.txt", "the user's"}});
        if (!c.record) fs::remove(site(c.name) + "/record");
        ASSERT_EQ(::chmod(site(c.name).c_str(), c.mode), 0);
        ASSERT_EQ(::chown(site(c.name).c_str(), c.owner, c.owner), 0);
    }
    // The copied one's stamp is of the folder it came from; the next one's
    // names another folder of this site folder.
    fs::create_directories(site(".tolvane-export-uvwxyz"));
    ::chmod(site(".tolvane-export-uvwxyz").c_str(), 0700);
    const std::string torn = temp.read("sites/meadow/" + sitetest::stagingName('1') + "/record");
    temp.write("sites/meadow/.tolvane-export-uvwxyz/record", torn.substr(0, torn.size() - 1));
    // Stamped in its record as the export's own (anyone who may write the
    // site folder can read its inodes), but not in the user's stamp book.
    plantStaging(site(), sitetest::stagingName('f'), committing({{0, {}, "meadow.tvf"}}), true, {{"o0", "planted"}});
    tbSaveStamps().forget(std::string(32, 'f'));
    fs::create_directories(site(".tolvane-export-Empty1"));
    ::chmod(site(".tolvane-export-Empty1").c_str(), 0700);
    const int running = ::open(site(sitetest::stagingName('e')).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
    const Tree before = folderTree(site());
    const tbStagingRecovery found = openOnce();
    ::close(running);
    EXPECT_EQ(folderTree(site()), before);
    EXPECT_TRUE(found.undone.empty());
    EXPECT_TRUE(found.kept.empty());
    std::vector<std::string> named;
    for (const auto& c : cases)
        if (c.named) named.push_back(site(c.name));
    named.push_back(site(".tolvane-export-uvwxyz"));
    named.push_back(site(".tolvane-export-Empty1"));
    named.push_back(site(sitetest::stagingName('f')));
    EXPECT_EQ(found.leftAlone.size(), named.size());
    for (const std::string& path : named) {
        const bool told = std::any_of(found.leftAlone.begin(), found.leftAlone.end(), [&](const std::string& line) {
            return line == "A folder named like an export's staging folder was left alone: " + path;
        });
        EXPECT_TRUE(told) << path;
    }
}

// Of the export's own folder only what the export made goes: its record and
// its numbered files; a user's file put in it stays, and so does the folder.
TEST_F(StagingRecoveryTest, OnlyTheExportsOwnEntriesLeaveItsFolder) {
    tbStagingRecord done;
    done.state = tbStagingRecord::State::done;
    plantStaging(site(), sitetest::stagingName('a'), done, true,
                 {{"n0", "new"}, {"o1", "old"}, {"record.new", "tol"}, {"notes.txt", "the user's"}});
    plantStaging(site(), sitetest::stagingName('c'), done, true, {{"n0", "new"}, {"o12", "old"}});
    openOnce();
    EXPECT_EQ(folderTree(site(sitetest::stagingName('a'))), (Tree{{"notes.txt", "the user's"}}));
    EXPECT_FALSE(fs::exists(site(sitetest::stagingName('c'))));
}

// An export cut short after it put its file at a name; the user then put a
// file of their own there by hand. The earlier file stays aside, with its
// record, and is told; the user's file stays.
TEST_F(StagingRecoveryTest, AnEarlierFileGoesBackOnlyWhereTheNameHoldsWhatTheExportPutThere) {
    temp.write("sites/meadow/placed.dds", "the export's new file");
    const tbStagingRecord::Stamp placed = sitetest::stampOf(site("placed.dds"));
    fs::rename(site("placed.dds"), site("meadow.tvf"));
    const std::string folder = sitetest::stagingName('a');
    plantStaging(site(), folder, committing({{0, placed, "meadow.tvf"}}), true, {{"o0", "the earlier site"}});
    // The user's own file by hand, replacing the export's.
    temp.write("sites/meadow/mine", "the user's site");
    fs::rename(site("mine"), site("meadow.tvf"));

    const tbStagingRecovery found = openOnce();
    EXPECT_EQ(temp.read("sites/meadow/meadow.tvf"), "the user's site");
    EXPECT_EQ(temp.read("sites/meadow/" + folder + "/o0"), "the earlier site");
    EXPECT_TRUE(fs::exists(site(folder + "/record")));
    ASSERT_EQ(found.kept.size(), 1u);
    EXPECT_NE(found.kept[0].find("o0 (" + site("meadow.tvf") + "): the file there was changed after the export "
                                                                "was interrupted, and is kept"),
              std::string::npos)
        << found.kept[0];

    // Where the name holds the export's own file, or nothing, it goes back.
    fs::remove(site("meadow.tvf"));
    EXPECT_TRUE(openOnce().kept.empty());
    EXPECT_EQ(temp.read("sites/meadow/meadow.tvf"), "the earlier site");
    EXPECT_FALSE(fs::exists(site(folder)));
}

}  // namespace
