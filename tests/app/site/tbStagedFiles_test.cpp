// A set of files put in place all together or not at all, on the real file
// system: the earlier files keep their bytes and names whatever step fails,
// nothing of the set is left behind, and the folders it made go again.
#include "app/site/tbStagedFiles.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/folderTree.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::folderTree;
using Tree = std::map<std::string, std::string>;

// A writer of the staged file that puts `text` in it.
tbStagedFiles::Write text(const std::string& bytes) {
    return [bytes](const std::string& path, std::string*) {
        std::ofstream(path, std::ios::binary) << bytes;
        return true;
    };
}

class StagedFilesTest : public ::testing::Test {
protected:
    std::string site(const std::string& name) const { return temp.file("sites/meadow/" + name); }

    // An earlier set: two files and a folder of the user's.
    void earlier() {
        fs::create_directories(site("high"));
        temp.write("sites/meadow/meadow.tvf", "old site");
        temp.write("sites/meadow/high/a.dds", "old a");
        temp.write("sites/meadow/notes.txt", "the user's own");
    }

    testsupport::TempFolder temp;
};

TEST_F(StagedFilesTest, ACommitPutsEveryFileInPlaceAndLeavesNothingElse) {
    earlier();
    ::chmod(site("meadow.tvf").c_str(), 0600);
    {
        tbStagedFiles files(temp.file("sites/meadow"));
        std::string error;
        ASSERT_TRUE(files.open(error)) << error;
        files.addFolder(site("medium"));
        ASSERT_TRUE(files.stage(site("high/a.dds"), text("first a"), &error)) << error;
        ASSERT_TRUE(files.stage(site("high/b.dds"), text("new b"), &error)) << error;
        ASSERT_TRUE(files.stage(site("high/a.dds"), text("new a"), &error)) << "staged again";
        ASSERT_TRUE(files.stage(site("meadow.tvf"), text("new site"), &error)) << error;
        EXPECT_EQ(folderTree(temp.file("sites/meadow")), (Tree{{"high", "<folder>"},
                                              {"high/a.dds", "old a"},
                                              {"meadow.tvf", "old site"},
                                              {"notes.txt", "the user's own"}}))
            << "nothing changes before the commit";
        ASSERT_TRUE(files.commit(error)) << error;
    }
    EXPECT_EQ(folderTree(temp.file("sites")), (Tree{{"meadow", "<folder>"},
                                                    {"meadow/high", "<folder>"},
                                                    {"meadow/high/a.dds", "new a"},
                                                    {"meadow/high/b.dds", "new b"},
                                                    {"meadow/medium", "<folder>"},
                                                    {"meadow/meadow.tvf", "new site"},
                                                    {"meadow/notes.txt", "the user's own"}}))
        << "no staging folder, no earlier file left aside";
    EXPECT_EQ(fs::status(site("meadow.tvf")).permissions(), fs::perms(0600)) << "the user's permissions stay";
}

// A target name of 255 bytes takes its file: what is written beside it never
// lengthens it.
TEST_F(StagedFilesTest, TheLongestNameAFolderTakesIsStagedAndPutInPlace) {
    const std::string longest(255, 'n');
    tbStagedFiles files(temp.file("sites/meadow"));
    std::string error;
    ASSERT_TRUE(files.open(error)) << error;
    ASSERT_TRUE(files.stage(site(longest), text("long"), &error)) << error;
    ASSERT_TRUE(files.commit(error)) << error;
    EXPECT_EQ(temp.read("sites/meadow/" + longest), "long");
}

// A name no file can take is refused when staged, before anything is written.
TEST_F(StagedFilesTest, ANameThatCannotTakeAFileIsRefusedWhenStaged) {
    earlier();
    fs::create_directories(site("in the way"));
    temp.write("plain", "a file, not a folder");
    tbStagedFiles files(temp.file("sites/meadow"));
    std::string error;
    ASSERT_TRUE(files.open(error)) << error;
    const struct {
        std::string target, reason;
    } cases[] = {
        {site("in the way"), "a folder of that name is in the way"},
        {site(std::string(256, 'n')), "File name too long"},
        {temp.file("plain/x"), "Not a directory"},
    };
    for (const auto& c : cases) {
        bool written = false;
        EXPECT_FALSE(files.stage(c.target, [&](const std::string&, std::string*) { return written = true; }, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(written) << c.target;
        EXPECT_FALSE(files.isStaged(c.target));
    }
}

// A step of the commit that fails takes back every file already put in
// place: the earlier ones have their names and bytes again, the new ones and
// the folders the commit made are gone, and so is the staging folder.
TEST_F(StagedFilesTest, ACommitThatFailsHalfWayPutsEveryEarlierFileBack) {
    const struct {
        const char* what;
        bool earlierSet;
        std::function<void(const testsupport::TempFolder&)> obstacle;  // made once all is staged
        std::string reason;
    } cases[] = {
        {"a folder with a file in it where the last file goes", true,
         [](const testsupport::TempFolder& t) {
             fs::create_directories(t.file("sites/meadow/wind.wav"));
             t.write("sites/meadow/wind.wav/x", "kept");
         },
         "a folder of that name is in the way"},
        {"a file where a folder must be made", true,
         [](const testsupport::TempFolder& t) { t.write("sites/meadow/medium", "a file"); },
         "The folder " + temp.file("sites/meadow/medium") + " could not be made"},
        {"the first set, a folder where the last file goes", false,
         [](const testsupport::TempFolder& t) { fs::create_directories(t.file("sites/meadow/wind.wav")); },
         "a folder of that name is in the way"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp.file("sites"));
        if (c.earlierSet) earlier();
        else fs::create_directories(temp.file("sites/meadow"));
        Tree before;
        {
            tbStagedFiles files(temp.file("sites/meadow"));
            std::string error;
            ASSERT_TRUE(files.open(error)) << error;
            for (const char* name : {"high/a.dds", "medium/c.dds", "meadow.tvf", "wind.wav"})
                ASSERT_TRUE(files.stage(site(name), text(std::string("new ") + name), &error)) << error;
            c.obstacle(temp);
            before = folderTree(temp.file("sites/meadow"));
            EXPECT_FALSE(files.commit(error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_TRUE(files.restored());
            EXPECT_EQ(folderTree(temp.file("sites/meadow")), before);
        }
        EXPECT_EQ(folderTree(temp.file("sites/meadow")), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.file("sites")), fs::directory_iterator()), 1)
            << "no staging folder beside the site";
    }
}

// A set that goes without a commit leaves no trace: not its staging folder,
// nor the folders it made to hold the site (a folder that was there stays).
TEST_F(StagedFilesTest, AnUncommittedSetRemovesOnlyTheFoldersItMade) {
    temp.write("kept.txt", "");
    {
        tbStagedFiles files(temp.file("Flying sites/meadow"));
        std::string error;
        ASSERT_TRUE(files.open(error)) << error;
        ASSERT_TRUE(files.stage(temp.file("Flying sites/meadow/a.dds"), text("new"), &error));
        EXPECT_TRUE(fs::is_directory(temp.file("Flying sites/meadow")));
    }
    EXPECT_EQ(folderTree(temp.path()), (Tree{{"kept.txt", ""}}));

    fs::create_directories(temp.file("Flying sites/other"));
    temp.write("Flying sites/other/x", "the user's");
    {
        tbStagedFiles files(temp.file("Flying sites/meadow"));
        std::string error;
        ASSERT_TRUE(files.open(error)) << error;
    }
    EXPECT_EQ(folderTree(temp.file("Flying sites")), (Tree{{"other", "<folder>"}, {"other/x", "the user's"}}));
}

// A staging folder an export left when it was killed goes with the next
// set's opening; one whose set still runs (it holds the lock), one kept
// with earlier files in it and anything else stay.
TEST_F(StagedFilesTest, OpeningRemovesTheStagingFoldersOfKilledExportsOnly) {
    for (const char* name : {".tolvane-export-Ab12Cd", ".tolvane-export-Ef34Gh", ".tolvane-export-Ij56Kl-kept",
                             ".tolvane-export-notes", "tolvane-export-Mn78Op"}) {
        fs::create_directories(temp.file(std::string("sites/") + name));
        temp.write(std::string("sites/") + name + "/n0", "staged");
    }
    const int running = ::open(temp.file("sites/.tolvane-export-Ef34Gh").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
    {
        tbStagedFiles files(temp.file("sites/meadow"));
        std::string error;
        ASSERT_TRUE(files.open(error)) << error;
    }
    ::close(running);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp.file("sites")))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".tolvane-export-Ef34Gh", ".tolvane-export-Ij56Kl-kept",
                                              ".tolvane-export-notes", "tolvane-export-Mn78Op"}));
}

TEST_F(StagedFilesTest, AFolderThatCannotBeMadeIsToldByName) {
    temp.write("Flying sites", "a file");
    tbStagedFiles files(temp.file("Flying sites/meadow"));
    std::string error;
    EXPECT_FALSE(files.open(error));
    EXPECT_NE(error.find("The folder " + temp.file("Flying sites") + " could not be made"), std::string::npos)
        << error;
    EXPECT_EQ(folderTree(temp.path()), (Tree{{"Flying sites", "a file"}}));
}

}  // namespace
