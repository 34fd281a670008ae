// A set of files put in place all together or not at all, on the real file
// system: the earlier files keep their bytes and names whatever step fails,
// nothing of the set is left behind, and the folders it made go again.
#include "app/site/tbStagedFiles.h"
#include "app/site/tbStagingRecord.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/app/site/plantedStaging.h"
#include "tests/app/site/secondDisk.h"
#include "tests/support/fileAcl.h"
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
    // The site folder as the user sees it, without the set's staging folder.
    Tree siteTree() const {
        Tree tree = folderTree(temp.file("sites/meadow"));
        std::erase_if(tree, [](const auto& entry) { return entry.first.rfind(".tolvane-export-", 0) == 0; });
        return tree;
    }

    // An earlier set: two files and a folder of the user's.
    void earlier() {
        fs::create_directories(site("high"));
        temp.write("sites/meadow/meadow.tvf", "old site");
        temp.write("sites/meadow/high/a.dds", "old a");
        temp.write("sites/meadow/notes.txt", "the user's own");
    }

    sitetest::OwnStampBook stamps;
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
        EXPECT_EQ(siteTree(), (Tree{{"high", "<folder>"},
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

using testsupport::aclOf;
using testsupport::attributeOf;

// What a file the set replaces keeps: its owner, group, mode, ACL (the named
// user keeps access, the group gets no more than its entry), attributes and
// its other names. A file with another name keeps its inode and every name
// shows the new bytes; when the set then fails, every name shows the earlier
// bytes again.
TEST_F(StagedFilesTest, AReplacedFileKeepsWhatASaveKeeps) {
    for (const bool secondName : {false, true}) {
        for (const bool failing : {false, true}) {
            SCOPED_TRACE(std::string(secondName ? "with a second name" : "one name") + (failing ? ", failing" : ""));
            fs::remove_all(temp.file("sites"));
            earlier();
            const std::string path = site("meadow.tvf");
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
            acl_t acl = ::acl_from_text("u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---");
            ASSERT_NE(acl, nullptr);
            const int set = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl);
            ::acl_free(acl);
            if (set != 0 || ::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
                GTEST_SKIP() << "this file system takes no ACL or user attribute";
            if (secondName) fs::create_hard_link(path, temp.file("sites/other-name.tvf"));
            struct stat before;
            ASSERT_EQ(::stat(path.c_str(), &before), 0);
            const std::string aclBefore = aclOf(path);
            {
                tbStagedFiles files(temp.file("sites/meadow"));
                std::string error;
                ASSERT_TRUE(files.open(error)) << error;
                ASSERT_TRUE(files.stage(path, text("new site"), &error)) << error;
                ASSERT_TRUE(files.stage(site("wind.wav"), text("new wind"), &error)) << error;
                if (failing) fs::create_directories(site("wind.wav"));
                EXPECT_EQ(files.commit(error), !failing) << error;
            }
            const std::string bytes = failing ? "old site" : "new site";
            EXPECT_EQ(temp.read("sites/meadow/meadow.tvf"), bytes);
            if (secondName) {
                EXPECT_EQ(temp.read("sites/other-name.tvf"), bytes);
            }
            struct stat after;
            ASSERT_EQ(::stat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_uid, 65534u);
            EXPECT_EQ(after.st_gid, 65534u);
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
            if (secondName) {
                EXPECT_EQ(after.st_ino, before.st_ino);
            }
            EXPECT_EQ(aclOf(path), aclBefore);
            EXPECT_EQ(aclBefore, "u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---");
            EXPECT_EQ(attributeOf(path, "user.note"), "kept");
            EXPECT_EQ(std::distance(fs::directory_iterator(site("")), fs::directory_iterator()), 4)
                << "no staging folder or kept copy left";
        }
    }
}

// A name no file can take is refused when staged, before anything is written.
TEST_F(StagedFilesTest, ANameThatCannotTakeAFileIsRefusedWhenStaged) {
    earlier();
    fs::create_directories(site("in the way"));
    tbStagedFiles files(temp.file("sites/meadow"));
    std::string error;
    ASSERT_TRUE(files.open(error)) << error;
    const struct {
        std::string target, reason;
    } cases[] = {
        {site("in the way"), "a folder of that name is in the way"},
        {site(std::string(256, 'n')), "File name too long"},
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
            before = siteTree();
            EXPECT_FALSE(files.commit(error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_TRUE(files.restored());
            EXPECT_EQ(siteTree(), before);
        }
        EXPECT_EQ(folderTree(temp.file("sites/meadow")), before) << "no staging folder left";
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.file("sites")), fs::directory_iterator()), 1)
            << "nothing beside the site";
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

// One set at a time in a folder: a second set waits for the first, and
// when the first does not end in time it gives up, having changed nothing;
// once the first has ended, the second goes ahead.
TEST_F(StagedFilesTest, ASecondSetInTheSameFolderWaitsForTheFirstOrChangesNothing) {
    earlier();
    auto first = std::make_unique<tbStagedFiles>(temp.file("sites/meadow"));
    std::string error;
    ASSERT_TRUE(first->open(error)) << error;
    ASSERT_TRUE(first->stage(site("high/a.dds"), text("first a"), &error)) << error;
    ASSERT_TRUE(first->stage(site("meadow.tvf"), text("first site"), &error)) << error;
    {
        tbStagedFiles second(temp.file("sites/meadow"), std::chrono::milliseconds(300));
        const Tree before = folderTree(site(""));
        EXPECT_FALSE(second.open(error));
        EXPECT_EQ(error, "Another export into the flying site folder " + temp.file("sites/meadow") +
                             " is under way; export again once it has ended.");
        EXPECT_EQ(folderTree(site("")), before);
    }
    // The first, slowed, ends while the second waits.
    std::thread slow([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::string firstError;
        EXPECT_TRUE(first->commit(firstError)) << firstError;
        first.reset();
    });
    tbStagedFiles second(temp.file("sites/meadow"), std::chrono::seconds(60));
    const bool opened = second.open(error);
    slow.join();
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(temp.read("sites/meadow/high/a.dds"), "first a") << "the first set is whole before the second begins";
    ASSERT_TRUE(second.stage(site("high/a.dds"), text("second a"), &error)) << error;
    ASSERT_TRUE(second.commit(error)) << error;
    EXPECT_EQ(temp.read("sites/meadow/high/a.dds"), "second a");
    EXPECT_EQ(temp.read("sites/meadow/meadow.tvf"), "first site");
}

// Only the names the export writes are staged: a file in the folder or in
// one of its picture folders. Anything else is refused before it is written.
TEST_F(StagedFilesTest, OnlyTheExportsOwnNamesAreStaged) {
    earlier();
    tbStagedFiles files(temp.file("sites/meadow"));
    std::string error;
    ASSERT_TRUE(files.open(error)) << error;
    for (const std::string& target : {temp.file("sites/x.dds"), site("../x.dds"), site("other/x.dds"),
                                      site("high/deeper/x.dds"), site(".tolvane-export-Ab12Cd"), std::string("x.dds")}) {
        bool written = false;
        EXPECT_FALSE(files.stage(target, [&](const std::string&, std::string*) { return written = true; }, &error))
            << target;
        EXPECT_EQ(error, "the export writes no file there");
        EXPECT_FALSE(written) << target;
    }
}

// A site folder that is a link onto another file system takes its set:
// the staging is done where the files really go.
TEST_F(StagedFilesTest, ASiteFolderLinkedOntoAnotherDiskTakesItsSet) {
    sitetest::SecondDisk disk(temp.file("disk"));
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    fs::create_directories(temp.file("disk/meadow/high"));
    temp.write("disk/meadow/meadow.tvf", "old site");
    fs::create_directories(temp.file("sites"));
    fs::create_directory_symlink(temp.file("disk/meadow"), temp.file("sites/meadow"));
    {
        tbStagedFiles files(temp.file("sites/meadow"));
        std::string error;
        ASSERT_TRUE(files.open(error)) << error;
        ASSERT_TRUE(files.stage(site("meadow.tvf"), text("new site"), &error)) << error;
        ASSERT_TRUE(files.stage(site("high/a.dds"), text("new a"), &error)) << error;
        ASSERT_TRUE(files.commit(error)) << error;
    }
    EXPECT_TRUE(fs::is_symlink(temp.file("sites/meadow")));
    EXPECT_EQ(folderTree(temp.file("disk/meadow")),
              (Tree{{"high", "<folder>"}, {"high/a.dds", "new a"}, {"meadow.tvf", "new site"}}));
}

// A link the user put in the site folder is followed, as the file writer
// follows it: the file it leads to gets the new bytes with the rest of the
// set, and the link stays. Only a file of the site's own can be replaced
// together with the rest (and put back from the folder alone): a link that
// leads out of the site folder, nowhere, to a folder or to another file
// system is refused when staged, so the earlier file stays.
TEST_F(StagedFilesTest, ALinkInTheSiteFolderIsWrittenThroughOrRefused) {
    sitetest::SecondDisk disk(temp.file("disk"));
    fs::create_directories(site("high"));
    fs::create_directories(temp.file("sites/shared"));
    temp.write("sites/meadow/high/tex.dds", "old tex");
    temp.write("sites/shared/tex.dds", "old shared");
    fs::create_symlink("high/tex.dds", site("tex.dds"));
    fs::create_symlink("../shared/tex.dds", site("out.dds"));
    fs::create_symlink("nothing.dds", site("gone.dds"));
    fs::create_symlink("high", site("folder.dds"));
    fs::create_symlink("high/tex.dds", site("theirs.dds"));
    ASSERT_EQ(::lchown(site("theirs.dds").c_str(), 65534, 65534), 0);
    {
        tbStagedFiles files(temp.file("sites/meadow"));
        std::string error;
        ASSERT_TRUE(files.open(error)) << error;
        ASSERT_TRUE(files.stage(site("tex.dds"), text("new tex"), &error)) << error;
        EXPECT_TRUE(files.isStaged(site("tex.dds")));
        const std::pair<std::string, std::string> refused[] = {
            {"out.dds", "the link there leads out of the flying site's own files"},
            {"gone.dds", "the link there leads to no file"},
            {"folder.dds", "the link there leads to something that is not a file"},
        };
        for (const auto& [name, reason] : refused) {
            EXPECT_FALSE(files.stage(site(name), text("new"), &error)) << name;
            EXPECT_EQ(error, reason);
        }
        // Another user's link is followed only outside a folder anyone may write.
        EXPECT_TRUE(files.stage(site("theirs.dds"), text("new tex"), &error)) << error;
        ASSERT_EQ(::chmod(site("").c_str(), 01777), 0);
        EXPECT_FALSE(files.stage(site("theirs.dds"), text("new"), &error));
        EXPECT_EQ(error, "the link there is another user's, in a folder anyone may write");
        ASSERT_EQ(::chmod(site("").c_str(), 0755), 0);
        if (disk.mounted()) {
            temp.write("disk/far.dds", "far");
            fs::create_symlink(temp.file("disk/far.dds"), site("far.dds"));
            EXPECT_FALSE(files.stage(site("far.dds"), text("new"), &error));
            EXPECT_NE(error.find("another file system"), std::string::npos) << error;
        }
        ASSERT_TRUE(files.commit(error)) << error;
    }
    EXPECT_EQ(fs::read_symlink(site("tex.dds")), "high/tex.dds");
    EXPECT_EQ(temp.read("sites/meadow/high/tex.dds"), "new tex");
    EXPECT_EQ(temp.read("sites/shared/tex.dds"), "old shared");
    if (disk.mounted()) {
        EXPECT_EQ(temp.read("disk/far.dds"), "far");
    }
}

// A picture folder is never reached through a link: one that is a link, or
// lies on another disk, fails the commit, which then changes nothing, and
// the reason says which.
TEST_F(StagedFilesTest, APictureFolderThatIsALinkOrOnAnotherDiskFailsTheCommit) {
    sitetest::SecondDisk disk(temp.file("disk"));
    const struct {
        const char* what;
        std::string link;
        std::string reason;
    } cases[] = {
        {"a link on the same disk", temp.file("shared"), "the folder high/ is a link, which the export does not follow"},
        {"a link onto another disk", temp.file("disk/high"), "the folder high/ is on another disk than the flying site folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!disk.mounted() && c.link == temp.file("disk/high")) continue;
        fs::remove_all(temp.file("sites"));
        fs::create_directories(c.link);
        fs::create_directories(site(""));
        temp.write("sites/meadow/meadow.tvf", "old site");
        fs::create_directory_symlink(c.link, site("high"));
        const Tree before = folderTree(temp.file("sites"));
        {
            tbStagedFiles files(temp.file("sites/meadow"));
            std::string error;
            ASSERT_TRUE(files.open(error)) << error;
            ASSERT_TRUE(files.stage(site("high/a.dds"), text("new a"), &error)) << error;
            ASSERT_TRUE(files.stage(site("meadow.tvf"), text("new site"), &error)) << error;
            EXPECT_FALSE(files.commit(error));
            EXPECT_EQ(error, "The file " + site("high/a.dds") + " could not be put in place: " + c.reason);
        }
        EXPECT_EQ(folderTree(temp.file("sites")), before);
        EXPECT_TRUE(fs::is_empty(c.link));
    }
    // A mount point at the picture folder's name is on another disk too.
    if (!disk.mounted()) return;
    fs::remove_all(temp.file("sites"));
    fs::create_directories(site(""));
    temp.write("sites/meadow/meadow.tvf", "old site");
    sitetest::SecondDisk high(site("high"));
    tbStagedFiles files(temp.file("sites/meadow"));
    std::string error;
    ASSERT_TRUE(files.open(error)) << error;
    ASSERT_TRUE(files.stage(site("high/a.dds"), text("new a"), &error)) << error;
    EXPECT_FALSE(files.commit(error));
    EXPECT_NE(error.find("the folder high/ is on another disk"), std::string::npos) << error;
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
