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
#include "app/site/tbInterruptedExports.h"
#include "app/site/tbSiteExportFolders.h"
#include "app/site/tbSiteExportHash.h"
#include "app/site/tbSiteExportRecord.h"
#include "app/site/tbSiteRecordStore.h"
#include "app/site/tbSiteExporter.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/ui/messageBox.h"
#include "tests/app/site/loopDisk.h"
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
    // Exports again with no sound over a site whose files an earlier export
    // with a sound wrote, beside the builder's notes.txt, since given other
    // identities: its files are proven by their bytes and go, the notes stay,
    // nothing is kept beside the site (but a file system's own lost+found)
    // and no box comes.
    void exportAgainProvesTheEarlierExportsFiles() {
        input.ambientSound.clear();
        const tbSiteExportReport report = run();
        ASSERT_TRUE(report.siteFileWritten) << report.failure;
        EXPECT_EQ(tbSiteExportMessage(report), "");
        EXPECT_FALSE(fs::exists(site("wind.wav"))) << "the earlier export's sound went";
        EXPECT_EQ(temp.read("Flying sites/meadow/notes.txt"), "the builder's notes");
        std::vector<std::string> beside = besideSite(sites(), "meadow");
        std::erase(beside, "lost+found");
        EXPECT_EQ(beside, std::vector<std::string>());
    }
};

TEST(SiteExportRecordText, ReadsBackAsWrittenAndAnythingElseIsNoRecord) {
    using enum tbSiteRecordHash;
    const tbSiteRecord record = {"/home/b/Flying sites/odd\\site\nname",
                                 {
                                     {"meadow.tvf", 4000, Xxh64, 0x0123456789abcdefull},
                                     {"high/meadow#high3.dds", 8388736, Fnv1a64, 1},
                                     {"odd\\name\nwith a break", 0, Xxh64, ~0ull},
                                 }};
    EXPECT_EQ(tbSiteRecordFromText(tbSiteRecordText(record)), record);
    EXPECT_EQ(tbSiteRecordFromText(tbSiteRecordText({"/s", {}})), (tbSiteRecord{"/s", {}}));

    const std::string head = "tolvane-site-record 3\nsite /s\n";
    const std::string numbers = "3 xxh64:00000000000000ff ";
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"an earlier version's record, which named identities", "tolvane-site-record 2\n1 2 3 4 5 " + numbers + "a\n"},
        {"no site line", "tolvane-site-record 3\n" + numbers + "a\n"},
        {"an empty site", "tolvane-site-record 3\nsite \n" + numbers + "a\n"},
        {"a hash not named", head + "3 00000000000000ff a\n"},
        {"a hash of no known name", head + "3 sha1:00000000000000ff a\n"},
        {"a line cut short", head + numbers + "a"},
        {"a name leaving the folder", head + numbers + "../a\n"},
        {"a name in a folder the export does not write", head + numbers + "sounds/a\n"},
        {"a name under a picture folder's own folder", head + numbers + "high/deeper/a\n"},
        {"a picture folder itself", head + numbers + "high/\n"},
        {"no name", head + numbers + "\n"},
        {"a name twice", head + numbers + "a\n" + numbers + "a\n"},
        {"a hash of fifteen digits", head + "3 xxh64:0000000000000ff a\n"},
        {"a negative size", head + "-3 xxh64:00000000000000ff a\n"},
        {"an unknown escape", head + numbers + "a\\tb\n"},
        {"too long", head + std::string(kSiteRecordMostBytes, 'x') + "\n"},
    };
    for (const auto& c : refused) EXPECT_EQ(tbSiteRecordFromText(c.text), std::nullopt) << c.what;

    // The word a stamp keeps of one file about to go.
    const tbSiteRecordFile file = {"high/a.dds", 8388736, Xxh64, 0xfedcba9876543210ull};
    EXPECT_EQ(tbSiteRecordWord(file), "xxh64:fedcba9876543210:8388736");
    EXPECT_EQ(tbSiteRecordFileFromWord("high/a.dds", tbSiteRecordWord(file)), file);
    for (const char* word : {"", "xxh64:fedcba9876543210", "xxh64:fedcba9876543210:", "xxh64:fedcba9876543210:-1",
                             "xxh64:fedcba9876543210:1:2", "md5:fedcba9876543210:1", "xxh64:fedcba987654321:1"})
        EXPECT_EQ(tbSiteRecordFileFromWord("a", word), std::nullopt) << word;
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

// A record as earlier versions wrote it in the site folder, naming the
// files `names` of the folder `folder` with their true identities, times
// and bytes: what anyone who may write the site folder can write.
std::string earlierVersionsRecord(const std::string& folder, const std::vector<std::string>& names,
                                  bool hashed = true) {
    std::string text;
    for (const std::string& name : names) {
        struct stat status {};
        EXPECT_EQ(::lstat((folder + "/" + name).c_str(), &status), 0) << name;
        tbSiteExportHash hash;
        if (hashed) hash.add(testsupport::fileText(folder + "/" + name));
        char line[256];
        std::snprintf(line, sizeof line, "%llu %llu %llu %lld %lld xxh64:%016llx ",
                      static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino),
                      static_cast<unsigned long long>(status.st_size), static_cast<long long>(status.st_mtim.tv_sec),
                      static_cast<long long>(status.st_mtim.tv_nsec), static_cast<unsigned long long>(hash.value()));
        text += line + name + "\n";
    }
    return text;
}

// Before the mend a record was believed because of who owned the file at
// its name in the site folder. In a team's shared site folder the teammate
// (nobody) offered a file holding a record that named root's
// high/readme.txt as the ambient sound, root's export copied it in as
// root's, and the teammate renamed it to the record's name; or the
// teammate appended such a line to root's record, which the team's umask
// left group-writable. Root's next export deleted root's file. Now nothing
// in the site folder proves anything: root's file stays, and so does the
// teammate's look-alike, as any file of theirs.
TEST_F(SiteExportRecordTest, NothingInTheSiteFolderMakesTheExportRemoveTheBuildersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "playing a teammate takes root";
    const struct {
        const char* what;
        bool renamedSound;  // else a line appended to the record
    } cases[] = {{"the teammate's sound renamed to the record", true}, {"a line appended to the record", false}};
    const std::string record = site(kEarlierVersionsRecord);
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sites());
        fs::create_directories(sites());
        ASSERT_EQ(::chmod(sites().c_str(), 0755), 0);
        input.ambientSound = temp.file("wind.wav");
        ASSERT_TRUE(run().siteFileWritten);
        ASSERT_EQ(::chmod(input.folder.c_str(), 0777), 0);
        temp.write("Flying sites/meadow/high/readme.txt", "root's notes on the high set");
        const std::string lines = earlierVersionsRecord(input.folder, {"high/readme.txt"});
        if (c.renamedSound) {
            temp.write("offered.wav", "tolvane-site-record 2\n" + lines);
            input.ambientSound = temp.file("offered.wav");
            ASSERT_TRUE(run().siteFileWritten);
            EXPECT_EQ(testsupport::asNobody([&] {
                          return std::string(::rename(site("offered.wav").c_str(), record.c_str()) == 0 ? "renamed"
                                                                                                           : "refused");
                      }),
                      "renamed");
        } else {
            if (!fs::exists(record)) temp.write("Flying sites/meadow/" + std::string(kEarlierVersionsRecord), "");
            ASSERT_EQ(::chmod(record.c_str(), 0666), 0);
            EXPECT_EQ(testsupport::asNobody([&] {
                          std::ofstream(record, std::ios::binary | std::ios::app) << lines;
                          return std::string("appended");
                      }),
                      "appended");
        }
        input.ambientSound.clear();
        const tbSiteExportReport report = run();
        ASSERT_TRUE(report.siteFileWritten) << report.failure;
        EXPECT_EQ(temp.read("Flying sites/meadow/high/readme.txt"), "root's notes on the high set");
        EXPECT_TRUE(fs::exists(record)) << "the look-alike is a file like any in the site folder";
    }
}

// Before the mend the earlier export's files were proven when the export
// opened, and whatever stood at their names when it finished was removed
// by name and inode: a new take moved over the sound with mv, and a picture
// the export no longer writes copied over in place with cp (same inode, new
// bytes), both while the export ran, were gone without a word. Now a file
// goes only while it holds the recorded bytes where nothing can change it:
// both stay in the site.
TEST_F(SiteExportRecordTest, FilesPutInTheSiteWhileAnExportRunsStay) {
    // What the new export writes on its own: no sound, and no second face.
    input.folder = temp.file("Fresh/meadow");
    input.ambientSound.clear();
    ASSERT_TRUE(run().siteFileWritten);
    const sitetest::Tree fresh = folderTree(input.folder);
    input.folder = sites() + "/meadow";
    input.ambientSound = temp.file("wind.wav");
    input.faces[1] = sitetest::face(0xFF00FF00);
    ASSERT_TRUE(run().siteFileWritten);
    std::string picture;
    for (const auto& [name, bytes] : folderTree(input.folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0 && !fresh.count(name)) picture = name;
    ASSERT_FALSE(picture.empty()) << "a picture the new export does not write";

    input.ambientSound.clear();
    input.faces[1] = d3dx::Image();
    temp.write("take.wav", "RIFF a better take");
    bool held = false;
    tbSetExportStepWatch([&] {
        // Once the export's new folder is made beside the site.
        if (held) return;
        for (const std::string& name : besideSite(sites(), "meadow"))
            held = held || name.rfind(kNewSitePrefix, 0) == 0;
        if (!held) return;
        fs::rename(temp.file("take.wav"), site("wind.wav"));
        std::ofstream(site(picture), std::ios::binary | std::ios::trunc) << "the builder's own picture";
    });
    const tbSiteExportReport report = run();
    tbSetExportStepWatch({});
    ASSERT_TRUE(held);
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_EQ(temp.read("Flying sites/meadow/wind.wav"), "RIFF a better take");
    EXPECT_EQ(temp.read("Flying sites/meadow/" + picture), "the builder's own picture");
    EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
}

// Before the mend the record named each file's device and inode: a site
// restored from a backup in place (every file a new inode, the same bytes)
// proved nothing, and the earlier export's sound, which the new export no
// longer writes, stayed for good. Now the bytes prove it, and it goes.
TEST_F(SiteExportRecordTest, ASiteRestoredFromABackupIsProvenByItsBytes) {
    ASSERT_TRUE(run().siteFileWritten);
    temp.write("Flying sites/meadow/notes.txt", "the builder's notes");
    const sitetest::Tree exported = folderTree(input.folder);
    fs::copy(input.folder, temp.file("backup"), fs::copy_options::recursive);
    fs::remove_all(input.folder);
    fs::copy(temp.file("backup"), input.folder, fs::copy_options::recursive);
    ASSERT_EQ(folderTree(input.folder), exported);
    exportAgainProvesTheEarlierExportsFiles();
}

// Before the mend the record named each file's device: the same disk
// attached again under another device number (a USB disk plugged in
// again) proved nothing, and the whole earlier site was kept hidden beside
// the new one with a box. Now the bytes prove the earlier export's files.
TEST_F(SiteExportRecordTest, ASiteOnADiskAttachedAgainUnderAnotherNumberIsProvenByItsBytes) {
    if (::geteuid() != 0) GTEST_SKIP() << "attaching a disk takes root";
    const std::string image = temp.file("disk.img");
    if (!sitetest::makeDiskImage(image)) GTEST_SKIP() << "no ext4 image can be made here";
    struct stat before {}, after {};
    {
        sitetest::LoopDisk first(image, sites());
        if (!first.mounted()) GTEST_SKIP() << "no loop device can be mounted here";
        ASSERT_TRUE(run().siteFileWritten);
        temp.write("Flying sites/meadow/notes.txt", "the builder's notes");
        ASSERT_EQ(::stat(input.folder.c_str(), &before), 0);
        first.unmount();
        // Attached again while the first device is still taken: another number.
        sitetest::LoopDisk again(image, sites());
        ASSERT_TRUE(again.mounted());
        ASSERT_EQ(::stat(input.folder.c_str(), &after), 0);
        ASSERT_NE(after.st_dev, before.st_dev);
        exportAgainProvesTheEarlierExportsFiles();
    }
}

// Each file is checked with the hash its record names; a hash under the
// wrong name proves nothing, and the file stays as the builder's.
TEST_F(SiteExportRecordTest, EachFileIsCheckedWithTheHashItsRecordNames) {
    using enum tbSiteRecordHash;
    const struct {
        const char* what;
        tbSiteRecordHash named;   // the hash the record names
        tbSiteRecordHash hashed;  // the one its values are of
        bool proves;
    } cases[] = {
        {"FNV-1a named", Fnv1a64, Fnv1a64, true},
        {"XXH64 named", Xxh64, Xxh64, true},
        {"FNV-1a values named XXH64", Xxh64, Fnv1a64, false},
        {"XXH64 values named FNV-1a", Fnv1a64, Xxh64, false},
    };
    const sys::StampBook book = tbSaveStamps();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input.ambientSound = temp.file("wind.wav");
        ASSERT_TRUE(run().siteFileWritten);
        const std::string key = sitetest::recordedSite(input.folder);
        tbSiteRecord record{key, tbReadSiteRecords(book, key)};
        for (tbSiteRecordFile& file : record.files) {
            const std::string bytes = testsupport::fileText(site(file.name));
            tbBytesHash fnv;
            tbSiteExportHash words;
            fnv.add(bytes);
            words.add(bytes);
            file.hashKind = c.named;
            file.hash = c.hashed == Fnv1a64 ? fnv.value() : words.value();
        }
        ASSERT_EQ(tbWritePendingSiteRecord(book, "planted", record), 0);
        ASSERT_EQ(tbCommitSiteRecord(book, "planted", key), 0);
        EXPECT_EQ(theEarlierSoundStaysOnceNoneIsChosen(), !c.proves)
            << "the earlier export's sound stays only when the record does not prove it";
        ::unlink(site("wind.wav").c_str());
        fs::remove_all(sites());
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
    temp.write("Flying sites/meadow/" + std::string(kEarlierVersionsRecord), "");
    fs::resize_file(site(kEarlierVersionsRecord), 2ull << 30);
    const long long before = bytesRead();
    ASSERT_GE(before, 0);
    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_LT(bytesRead() - before, 64ll << 20);
}

// Before the mend a record naming a huge sparse file (a teammate's 1 TiB
// hole, named with its true identity in a record planted in the site
// folder) had the export hash all of it on the main thread: the editor
// stood for half an hour. Now nothing in the site folder is read as a
// record, and a file at a name the user's own record gives is read only
// when it has exactly the recorded size, and no further: both holes cost
// nothing and stay.
TEST_F(SiteExportRecordTest, ARecordNamingAOneTebibyteSparseFileCostsTheExportNothing) {
    constexpr uintmax_t kTebibyte = 1ull << 40;
    ASSERT_TRUE(run().siteFileWritten);
    temp.write("Flying sites/meadow/hole.bin", "");
    fs::resize_file(site("hole.bin"), kTebibyte);
    temp.write("Flying sites/meadow/" + std::string(kEarlierVersionsRecord),
               "tolvane-site-record 2\n" + earlierVersionsRecord(input.folder, {"hole.bin"}, false));
    // At a name the user's record gives, grown in place.
    fs::resize_file(site("wind.wav"), kTebibyte);
    input.ambientSound.clear();
    const long long before = bytesRead();
    ASSERT_GE(before, 0);
    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_LT(bytesRead() - before, 64ll << 20);
    EXPECT_EQ(fs::file_size(site("hole.bin")), kTebibyte);
    EXPECT_EQ(fs::file_size(site("wind.wav")), kTebibyte);
}

// Before the mend root's export over a teammate's site gave its record the
// teammate's ownership, as every file that replaces an earlier one; the
// record then proved none of root's files, and every later export kept a
// whole hidden copy of the earlier site beside the new one, with a box.
// Now root's record is root's own: the first export keeps what it cannot
// prove (the teammate's export) and says so once; the second and the third
// leave nothing new beside the site and say nothing.
TEST_F(SiteExportRecordTest, RootsExportsOverATeammatesSiteProveTheirOwnFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "playing a teammate takes root";
    fs::create_directories(sites());
    ASSERT_EQ(::chmod(sites().c_str(), 01777), 0);
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(temp.file("wind.wav").c_str(), 0644), 0);
    ASSERT_EQ(testsupport::asNobody([&] { return std::string(run().siteFileWritten ? "exported" : "failed"); }),
              "exported");
    struct stat teammates {};
    ASSERT_EQ(::stat(input.folder.c_str(), &teammates), 0);
    ASSERT_EQ(teammates.st_uid, testsupport::kNobody);

    tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    EXPECT_NE(tbSiteExportMessage(report).find("No record of yours proves"), std::string::npos)
        << tbSiteExportMessage(report);
    const std::vector<std::string> beside = besideSite(sites(), "meadow");
    for (const char* later : {"the second", "the third"}) {
        SCOPED_TRACE(later);
        input.site.siteName += " again";
        report = run();
        ASSERT_TRUE(report.siteFileWritten) << report.failure;
        EXPECT_EQ(tbSiteExportMessage(report), "");
        EXPECT_EQ(besideSite(sites(), "meadow"), beside);
    }
}

// A finished export that kept the earlier folder beside the site (it held
// the builder's file at a name the export writes) told it in its own box.
// Before the mend the next start took it for an exchange under way: the
// builder had removed the site and made a fresh folder for it, and the
// start removed the fresh folder, put the kept one at the site's name and
// said an interrupted export was undone. Now the fresh folder stays, and
// the start says nothing.
TEST_F(SiteExportRecordTest, AKeptEarlierFolderIsLeftAloneByLaterStarts) {
    ASSERT_TRUE(run().siteFileWritten);
    ASSERT_EQ(::unlink(site("meadowicon.dds").c_str()), 0);
    temp.write("Flying sites/meadow/meadowicon.dds", "the builder's own icon");
    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    ASSERT_NE(tbSiteExportMessage(report).find("The earlier site folder is kept as "), std::string::npos);
    const std::vector<std::string> kept = besideSite(sites(), "meadow");
    ASSERT_EQ(kept.size(), 1u);

    fs::remove_all(input.folder);
    ASSERT_EQ(::mkdir(input.folder.c_str(), 0775), 0);
    ASSERT_EQ(::chmod(input.folder.c_str(), 02775), 0);
    const tbExportRecovery recovered = tbRecoverSiteFolders(sites());
    EXPECT_EQ(tbRecoveryText(recovered), "");
    struct stat fresh {};
    ASSERT_EQ(::stat(input.folder.c_str(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 07777, 02775u);
    EXPECT_EQ(folderTree(input.folder), sitetest::Tree());
    EXPECT_EQ(besideSite(sites(), "meadow"), kept);
    EXPECT_EQ(temp.read("Flying sites/" + kept[0] + "/meadowicon.dds"), "the builder's own icon");
}

}  // namespace
