// What is the earlier export's, decided by the record it made as it wrote:
// only a file the record names that is still that very file with those
// bytes goes; every other file in the site folder is the builder's, and
// stays, whatever its name. The record's text, the links on the way to the
// site folder, a prepared folder at the site's name and a huge earlier site
// file.
#include <gtest/gtest.h>
#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/CDlgExportModel.h"
#include "app/shell/tbNewBytesNote.h"
#include "app/site/tbSiteExportHash.h"
#include "app/site/tbSiteExportRecord.h"
#include "app/site/tbSiteExporter.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/ui/messageBox.h"
#include "tests/app/site/siteFolderExport.h"
#include "tests/support/fileAcl.h"
#include "tests/support/folderTree.h"
#include "tests/support/otherUser.h"

namespace {

namespace fs = std::filesystem;
using sitetest::besideSite;
using testsupport::folderTree;

class SiteExportRecordTest : public sitetest::SiteFolderExportTest {
protected:
    // Exports again with no sound: whether the earlier export's sound stays,
    // the very same file, as the builder's (its record did not prove it).
    bool theEarlierSoundStaysOnceNoneIsChosen() {
        struct stat sound {}, now {};
        EXPECT_EQ(::stat(site("wind.wav").c_str(), &sound), 0);
        input.ambientSound.clear();
        const tbSiteExportReport report = run();
        EXPECT_TRUE(report.siteFileWritten) << report.failure;
        return ::stat(site("wind.wav").c_str(), &now) == 0 && now.st_ino == sound.st_ino;
    }
};

TEST(SiteExportRecordText, ReadsBackAsWrittenAndAnythingElseIsNoRecord) {
    using enum tbSiteRecordHash;
    const std::vector<tbSiteRecordFile> files = {
        {"meadow.tvf", 2049, 131, 4000, 1765000000, 123456789, Xxh64, 0x0123456789abcdefull},
        {"high/meadow#high3.dds", 2049, 132, 8388736, 1765000001, 0, Fnv1a64, 1},
        {"odd\\name\nwith a break", 7, 8, 0, -5, 999999999, Xxh64, ~0ull},
    };
    EXPECT_EQ(tbSiteRecordFromText(tbSiteRecordText(files)), files);
    EXPECT_EQ(tbSiteRecordFromText(tbSiteRecordText({})), std::vector<tbSiteRecordFile>());
    // The earlier exports' record, whose hashes are FNV-1a's, unnamed.
    EXPECT_EQ(tbSiteRecordFromText("tolvane-site-record 1\n1 2 3 4 5 00000000000000ff a\n"),
              (std::vector<tbSiteRecordFile>{{"a", 1, 2, 3, 4, 5, Fnv1a64, 0xff}}));

    const std::string head = "tolvane-site-record 2\n";
    const std::string numbers = "1 2 3 4 5 xxh64:00000000000000ff ";
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"another first line", "tolvane-site-record 3\n" + numbers + "a\n"},
        {"a hash not named", head + "1 2 3 4 5 00000000000000ff a\n"},
        {"a hash of no known name", head + "1 2 3 4 5 sha1:00000000000000ff a\n"},
        {"a named hash in the earlier record", "tolvane-site-record 1\n" + numbers + "a\n"},
        {"a line cut short", head + numbers + "a"},
        {"a name leaving the folder", head + numbers + "../a\n"},
        {"a name in a folder the export does not write", head + numbers + "sounds/a\n"},
        {"a name under a picture folder's own folder", head + numbers + "high/deeper/a\n"},
        {"a picture folder itself", head + numbers + "high/\n"},
        {"no name", head + numbers + "\n"},
        {"a name twice", head + numbers + "a\n" + numbers + "a\n"},
        {"a hash of fifteen digits", head + "1 2 3 4 5 xxh64:0000000000000ff a\n"},
        {"a negative size", head + "1 2 -3 4 5 xxh64:00000000000000ff a\n"},
        {"nanoseconds past a second", head + "1 2 3 4 1000000000 xxh64:00000000000000ff a\n"},
        {"an unknown escape", head + numbers + "a\\tb\n"},
        {"too long", head + std::string(kSiteRecordMostBytes, 'x') + "\n"},
    };
    for (const auto& c : refused) EXPECT_EQ(tbSiteRecordFromText(c.text), std::nullopt) << c.what;
}

struct Planted {
    std::string bytes;
    ino_t inode = 0;
};

// Before the mend every name an export of the site could write (the bare
// site name, `<site>.` with a picture's extension, all under high/ and
// medium/) and the sound the earlier site file named were unlinked as the
// earlier export's: the builder's photo, notes and own recordings went
// without a word. Now each stays, the very same file with its bytes,
// through two more exports, while the earlier export's own file that the
// new one does not write goes.
TEST_F(SiteExportRecordTest, TheBuildersFilesAtNamesLikeTheExportsStay) {
    temp.write("birds.wav", "RIFF birds");
    ASSERT_TRUE(run().siteFileWritten);  // its sound: wind.wav, copied
    const std::vector<std::pair<std::string, std::string>> builders = {
        {"meadow.png", "a photo named after the site"},
        {"meadow.JPG", "another photo"},
        {"meadow", "a text file named as the site"},
        {"high/readme.txt", "notes on the high set"},
        {"medium/notes.txt", "notes on the medium set"},
        {"own.wav", "RIFF the builder's own recording"},
    };
    std::map<std::string, Planted> planted;
    for (const auto& [name, bytes] : builders) temp.write("Flying sites/meadow/" + name, bytes);
    // An improved take moved over the export's copy, keeping its older time
    // (as mv, cp -p, tar x and rsync -t do).
    temp.write("take.wav", "RIFF a better wind");
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, temp.file("take.wav").c_str(), old, 0), 0);
    ASSERT_EQ(::rename(temp.file("take.wav").c_str(), site("wind.wav").c_str()), 0);
    for (const auto& [name, bytes] : builders) planted[name].bytes = bytes;
    planted["wind.wav"].bytes = "RIFF a better wind";
    for (auto& [name, file] : planted) {
        struct stat status {};
        ASSERT_EQ(::stat(site(name).c_str(), &status), 0) << name;
        file.inode = status.st_ino;
    }

    // Another sound copied in, then the builder's own chosen from the site
    // folder, then none: the copy goes, the builder's stays each time.
    input.ambientSound = temp.file("birds.wav");
    tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_EQ(temp.read("Flying sites/meadow/birds.wav"), "RIFF birds");
    for (const std::string& sound : {site("own.wav"), std::string()}) {
        SCOPED_TRACE(sound.empty() ? "no sound" : "the builder's own sound chosen in the site folder");
        input.ambientSound = sound;
        report = run();
        ASSERT_TRUE(report.siteFileWritten) << report.failure;
        EXPECT_EQ(tbSiteExportMessage(report), "");
        EXPECT_FALSE(fs::exists(site("birds.wav"))) << "the earlier export's copy went";
        for (const auto& [name, file] : planted) {
            struct stat now {};
            ASSERT_EQ(::stat(site(name).c_str(), &now), 0) << name;
            EXPECT_EQ(now.st_ino, file.inode) << name;
            EXPECT_EQ(folderTree(input.folder).at(name), file.bytes) << name;
        }
        EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
    }
}

// Before the mend a file of the builder's own at a name the new export
// writes (an icon drawn by hand over the export's) was unlinked with the
// earlier export. Now it is kept in the hidden earlier folder, and the box
// names it and where.
TEST_F(SiteExportRecordTest, ABuildersFileAtANameTheExportWritesIsKeptAndNamed) {
    ASSERT_TRUE(run().siteFileWritten);
    ASSERT_EQ(::unlink(site("meadowicon.dds").c_str()), 0);
    temp.write("Flying sites/meadow/meadowicon.dds", "the builder's own icon");
    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_NE(temp.read("Flying sites/meadow/meadowicon.dds"), "the builder's own icon");
    const std::vector<std::string> beside = besideSite(sites(), "meadow");
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(temp.read("Flying sites/" + beside[0] + "/meadowicon.dds"), "the builder's own icon");
    const std::string message = tbSiteExportMessage(report);
    EXPECT_NE(message.find(fs::canonical(sites()).string() + "/" + beside[0]), std::string::npos) << message;
    EXPECT_NE(message.find("\nmeadowicon.dds\n"), std::string::npos) << message;
}

// A record is trusted only for files of its own owner's: a teammate's
// record planted in a shared site folder naming the builder's files, or
// the earlier record changed by another user, proves nothing of them.
TEST_F(SiteExportRecordTest, ARecordProvesOnlyItsOwnersFiles) {
    ASSERT_TRUE(run().siteFileWritten);
    ASSERT_EQ(::chown(site(kSiteRecordName).c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    EXPECT_TRUE(theEarlierSoundStaysOnceNoneIsChosen());
}

// Each file is checked with the hash its record names. The earlier
// exports' record (FNV-1a, unnamed) still proves their files, so the first
// export after the change of hash takes them away as before; a hash under
// the wrong name proves nothing, and the file stays as the builder's.
TEST_F(SiteExportRecordTest, EachFileIsCheckedWithTheHashItsRecordNames) {
    using enum tbSiteRecordHash;
    const struct {
        const char* what;
        bool earlierText;         // "tolvane-site-record 1", hashes unnamed
        tbSiteRecordHash named;   // the hash the record names
        tbSiteRecordHash hashed;  // the one its values are of
        bool proves;
    } cases[] = {
        {"the earlier exports' record", true, Fnv1a64, Fnv1a64, true},
        {"FNV-1a named", false, Fnv1a64, Fnv1a64, true},
        {"XXH64 named", false, Xxh64, Xxh64, true},
        {"FNV-1a values named XXH64", false, Xxh64, Fnv1a64, false},
        {"XXH64 values in the earlier exports' record", true, Fnv1a64, Xxh64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input.ambientSound = temp.file("wind.wav");
        ASSERT_TRUE(run().siteFileWritten);
        std::vector<tbSiteRecordFile> files = *tbSiteRecordFromText(testsupport::fileText(site(kSiteRecordName)));
        for (tbSiteRecordFile& file : files) {
            const std::string bytes = testsupport::fileText(site(file.name));
            tbBytesHash fnv;
            tbSiteExportHash words;
            fnv.add(bytes);
            words.add(bytes);
            file.hashKind = c.named;
            file.hash = c.hashed == Fnv1a64 ? fnv.value() : words.value();
        }
        std::string text = tbSiteRecordText(files);
        if (c.earlierText) {
            text.replace(0, text.find('\n'), "tolvane-site-record 1");
            for (size_t at; (at = text.find(" fnv1a64:")) != std::string::npos;) text.erase(at + 1, 8);
        }
        temp.write("Flying sites/meadow/" + std::string(kSiteRecordName), text);
        EXPECT_EQ(theEarlierSoundStaysOnceNoneIsChosen(), !c.proves)
            << "the earlier export's sound stays only when the record does not prove it";
        ::unlink(site("wind.wav").c_str());
    }
}

// Before the mend only the link at the site's name was judged: root's own
// link there leading to a teammate's link let the teammate steer the export
// onto any folder. A link another user owns anywhere on the way is refused,
// and nothing changes.
TEST_F(SiteExportRecordTest, ALinkAnotherUserOwnsBeyondTheSitesNameIsRefused) {
    fs::create_directories(sites());
    fs::create_directories(temp.file("target"));
    temp.write("target/private.txt", "kept");
    fs::create_directory_symlink(temp.file("target"), temp.file("hop"));
    ASSERT_EQ(::lchown(temp.file("hop").c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    fs::create_directory_symlink(temp.file("hop"), input.folder);
    const tbSiteExportReport report = run();
    EXPECT_FALSE(report.siteFileWritten);
    EXPECT_EQ(report.failure, "The flying site folder " + input.folder + " is reached through the link " +
                                  fs::canonical(temp.path()).string() +
                                  "/hop, which user \"nobody\" made and which leads to " + temp.file("target") +
                                  "; a link another user made is not followed; the export replaces nothing "
                                  "through it.");
    EXPECT_EQ(folderTree(temp.file("target")), (sitetest::Tree{{"private.txt", "kept"}}));
    for (const std::string& name : besideSite(temp.path(), "target"))
        EXPECT_NE(name.rfind(".tolvane", 0), 0u) << name;
}

// Root's own link at the site's name leads into a teammate's folder, which
// the teammate swaps for another folder of theirs between the replace
// question and the export. Before the mend the export replaced whatever
// the link led to by then; now the folder the question named, opened as it
// was asked, is the one replaced or nothing is, and the box says why.
TEST_F(SiteExportRecordTest, OnlyTheFolderTheReplaceQuestionNamedIsReplaced) {
    fs::create_directories(sites());
    const std::string team = fs::canonical(temp.path()).string() + "/team";
    fs::create_directories(team + "/nobsite");
    fs::create_directories(team + "/other");
    // Another site of the teammate's, which an export would go into.
    temp.write("team/other/private.txt", "kept");
    temp.write("team/other/meadow.tvf", "the teammate's other site");
    for (const std::string& path :
         {team, team + "/nobsite", team + "/other", team + "/other/private.txt", team + "/other/meadow.tvf"})
        ASSERT_EQ(::chown(path.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    fs::create_directory_symlink(team + "/nobsite", input.folder);
    const shell::ExportNamesModel names = shell::ExportNamesModel::flyingSite(fs::path(sites()).parent_path().string() + "/");
    {
        ui::ScriptedAnswers answers({ui::MessageAnswer::yes});
        ASSERT_TRUE(names.confirmReplace("meadow"));
        ASSERT_EQ(answers.asked().size(), 1u);
    }
    const sys::FileDescriptor asked = names.takeAskedFolder();
    ASSERT_TRUE(asked);
    // The teammate's swap, once the question was answered.
    fs::rename(team + "/nobsite", team + "/was-nobsite");
    fs::rename(team + "/other", team + "/nobsite");
    const sitetest::Tree swappedIn = folderTree(team + "/nobsite");

    input.askedFolder = asked.get();
    const tbSiteExportReport report = run();
    EXPECT_FALSE(report.siteFileWritten);
    EXPECT_EQ(report.failure, "The flying site folder " + input.folder +
                                  " no longer leads to the folder the replace question named (" + team +
                                  "/was-nobsite): a link on the way was changed since. Nothing was exported; export "
                                  "again to be asked about the folder it leads to now.");
    EXPECT_EQ(folderTree(team + "/nobsite"), swappedIn);
    EXPECT_EQ(besideSite(team, "nobsite"), std::vector<std::string>{"was-nobsite"});
}

// Before the mend a folder a team prepared for the site (its group, the
// set-group-ID bit, a default ACL and its notes) could not be exported
// into: "… holds no flying site: it was not replaced". It is the site's
// folder: the export goes in, and it keeps all it was given.
TEST_F(SiteExportRecordTest, AFirstExportGoesIntoAFolderPreparedForTheSite) {
    fs::create_directories(input.folder);
    ASSERT_EQ(::chmod(input.folder.c_str(), 02775), 0);
    acl_t acl = ::acl_from_text("u::rwx,g::rwx,o::r-x,u:65534:rwx,m::rwx");
    ASSERT_NE(acl, nullptr);
    ASSERT_EQ(::acl_set_file(input.folder.c_str(), ACL_TYPE_DEFAULT, acl), 0);
    ::acl_free(acl);
    temp.write("Flying sites/meadow/notes.txt", "the team's notes");
    struct stat folder {}, notes {};
    ASSERT_EQ(::stat(input.folder.c_str(), &folder), 0);
    ASSERT_EQ(::stat(site("notes.txt").c_str(), &notes), 0);
    const std::string defaultAcl = testsupport::aclOf(input.folder, ACL_TYPE_DEFAULT);

    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_EQ(tbSiteExportMessage(report), "");
    struct stat now {};
    ASSERT_EQ(::stat(input.folder.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 02775u);
    EXPECT_EQ(testsupport::aclOf(input.folder, ACL_TYPE_DEFAULT), defaultAcl);
    ASSERT_EQ(::stat(site("notes.txt").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, notes.st_ino);
    EXPECT_TRUE(fs::is_regular_file(site("meadow.tvf")));
    EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
}

// How many bytes this process has read so far.
long long bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// Before the mend the export read the whole earlier site file to learn its
// sound's name: a sparse 2 GiB one, which anyone who may write the site
// folder can plant at no cost on the disk, took minutes and gigabytes. Now
// neither it nor a record as large is read.
TEST_F(SiteExportRecordTest, AHugeSparseEarlierSiteFileCostsTheExportNothing) {
    ASSERT_TRUE(run().siteFileWritten);
    fs::resize_file(site("meadow.tvf"), 2ull << 30);
    ASSERT_TRUE(run().siteFileWritten);
    fs::resize_file(site("meadow.tvf"), 2ull << 30);
    fs::resize_file(site(kSiteRecordName), 2ull << 30);
    const long long before = bytesRead();
    ASSERT_GE(before, 0);
    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_LT(bytesRead() - before, 64ll << 20);
}

}  // namespace
