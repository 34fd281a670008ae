// Stamps: a file counts as the editor's own only by a stamp in the user's
// own folder naming its folder, name and identity; a look-alike (planted by
// another user, unpacked, or the same file renamed) has none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/fileIdentity.h"
#include "platform/sys/folders.h"
#include "platform/sys/stamps.h"
#include "tests/support/fileOpens.h"
#include "tests/support/folderTree.h"
#include "tests/support/goneFileStamp.h"
#include "tests/support/otherUser.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/stampBookTest.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Stamps : testsupport::StampBookTest {
    // A file made and stamped as the writer makes one.
    sys::Stamp made(const std::string& name, const struct stat* target) {
        const std::string id = sys::newStampId();
        const sys::FileDescriptor fd(::openat(dir.get(), (name + id).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
        const std::optional<sys::Stamp> stamp = sys::stampOf("old-bytes", id, dir.get(), name + id, fd.get(), target,
                                                             work.file("plane.tvq"));
        EXPECT_TRUE(stamp.has_value());
        EXPECT_EQ(book.record(*stamp, true), 0);
        return *stamp;
    }
};

TEST_F(Stamps, OnlyTheStampedFileCounts) {
    ASSERT_TRUE(book.isOpen());
    struct stat folder {};
    ASSERT_EQ(::stat((state.path() + "/tolvane-test/stamps").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    work.write("plane.tvq", "x");
    struct stat target {};
    ::stat(work.file("plane.tvq").c_str(), &target);
    const sys::Stamp stamp = made(".tolvane-old-", &target);
    const std::optional<sys::Stamp> found = book.find(dir.get(), stamp.name, "old-bytes");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->targetInode, target.st_ino);
    EXPECT_EQ(found->targetPath, work.file("plane.tvq"));
    EXPECT_FALSE(book.find(dir.get(), stamp.name, "temporary").has_value());

    // A look-alike name with no stamp; the stamped file put back by an
    // archive (another inode); the stamp forgotten.
    work.write(".tolvane-old-" + std::string(32, 'a'), "planted");
    EXPECT_FALSE(book.find(dir.get(), ".tolvane-old-" + std::string(32, 'a'), "old-bytes").has_value());
    fs::copy_file(work.file(stamp.name), work.file("copy"));
    fs::rename(work.file("copy"), work.file(stamp.name));
    EXPECT_FALSE(book.find(dir.get(), stamp.name, "old-bytes").has_value());
    const sys::Stamp second = made(".tolvane-old-", &target);
    EXPECT_EQ(book.all("old-bytes").size(), 2u);
    book.forget(second);
    EXPECT_FALSE(book.find(dir.get(), second.name, "old-bytes").has_value());
}

// A stamp of a file that is not there in the folder `folder`, belonging to
// `target`.
sys::Stamp stampFor(const std::string& kind, const struct stat& folder, const struct stat& target) {
    sys::Stamp stamp = testsupport::goneFileStamp(kind, folder, ".tolvane-old-gone", "/somewhere/plane.tvq");
    stamp.targetDevice = target.st_dev;
    stamp.targetInode = target.st_ino;
    return stamp;
}

// Before the mend every look read every stamp file of the book: a save's
// cost grew with the stamps of other files, folders and kinds, 20,000 stale
// ones making each save take most of a second. A look now reads only the
// stamps whose file names say they may be the ones it wants; a book read
// once reads each at most once.
TEST_F(Stamps, ALookReadsOnlyTheStampsItsNamesMayBe) {
    work.write("plane.tvq", "x");
    work.write("other.tvq", "y");
    struct stat target {}, other {}, folder {};
    ASSERT_EQ(::stat(work.file("plane.tvq").c_str(), &target), 0);
    ASSERT_EQ(::stat(work.file("other.tvq").c_str(), &other), 0);
    ASSERT_EQ(::fstat(dir.get(), &folder), 0);
    const sys::Stamp own = made(".tolvane-old-", &target);
    const sys::FileDescriptor targetFile(::open(work.file("plane.tvq").c_str(), O_PATH | O_CLOEXEC));
    // Of another kind; of another file in another folder.
    struct stat elsewhere = folder;
    ++elsewhere.st_ino;
    for (int i = 0; i < 750; ++i) {
        ASSERT_EQ(book.record(stampFor("temporary", folder, target), false), 0);
        ASSERT_EQ(book.record(stampFor("old-bytes", elsewhere, other), false), 0);
    }
    const std::string ownFile = sys::stampFileName(own);
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "read once" : "read at each look");
        sys::StampBook looking("tolvane-test", sys::StampBookOpening::existing);
        if (once) looking.readOnce();
        testsupport::FileOpens opens(state.path() + "/tolvane-test/stamps");
        ASSERT_TRUE(opens.watching());
        const std::vector<sys::Stamp> of = looking.of("old-bytes", targetFile.get());
        ASSERT_EQ(of.size(), 1u);
        EXPECT_EQ(of[0].id, own.id);
        ASSERT_TRUE(looking.find(dir.get(), own.name, "old-bytes").has_value());
        EXPECT_EQ(opens.take(), (std::map<std::string, int>{{ownFile, once ? 1 : 2}}));
    }
}

// A stamp the earlier version wrote is named by its id alone. Before the
// mend's renaming it would be read at every look of every save; without
// its reading at all, a copy of a save that version left would be lost.
TEST_F(Stamps, AStampNamedByItsIdAloneIsHonouredAndRenamedOnce) {
    work.write("plane.tvq", "x");
    struct stat target {}, folder {};
    ASSERT_EQ(::stat(work.file("plane.tvq").c_str(), &target), 0);
    ASSERT_EQ(::fstat(dir.get(), &folder), 0);
    const std::string stamps = state.path() + "/tolvane-test/stamps";
    const sys::Stamp earlier = stampFor("old-bytes", folder, target);
    std::ofstream(stamps + "/" + earlier.id) << sys::stampText(earlier);
    const sys::FileDescriptor targetFile(::open(work.file("plane.tvq").c_str(), O_PATH | O_CLOEXEC));
    // One its writer left half made.
    const std::string broken = sys::newStampId();
    std::ofstream(stamps + "/" + broken) << "tolvane-stamp 1\nkind old";

    testsupport::FileOpens opens(stamps);
    ASSERT_TRUE(opens.watching());
    sys::StampBook looking("tolvane-test", sys::StampBookOpening::existing);
    looking.readOnce();
    const std::vector<sys::Stamp> of = looking.of("old-bytes", targetFile.get());
    ASSERT_EQ(of.size(), 1u);
    EXPECT_EQ(sys::stampText(of[0]), sys::stampText(earlier));
    EXPECT_EQ(opens.take(), (std::map<std::string, int>{{earlier.id, 1}, {broken, 1}}));
    EXPECT_EQ(testsupport::folderTree(stamps),
              (std::map<std::string, std::string>{{sys::stampFileName(earlier), sys::stampText(earlier)}}));
    // A later look at another kind reads nothing to learn what it is.
    opens.take();
    EXPECT_TRUE(book.all("temporary").empty());
    EXPECT_TRUE(opens.take().empty());
    book.forget(of[0]);
    EXPECT_TRUE(fs::is_empty(stamps));
}

// A stamp's file name is read back to the label it was written from, and
// nothing else passes for one.
// Before the mend a stamp named its file by device and inode alone, and
// ext4 gives a removed file's inode to the next file made. A stamp notes
// its file's birth now; one of the earlier version, which notes none,
// counts for no file made after it was written.
TEST_F(Stamps, AStampBelongsToNoFileMadeAfterIt) {
    work.write("plane.tvq", "x");
    const sys::FileDescriptor file(::open(work.file("plane.tvq").c_str(), O_RDONLY | O_CLOEXEC));
    struct stat target {}, folder {};
    ASSERT_EQ(::fstat(file.get(), &target), 0);
    ASSERT_EQ(::fstat(dir.get(), &folder), 0);
    ASSERT_NE(sys::fileBirth(file.get()).text, "");
    const std::string stamps = state.path() + "/tolvane-test/stamps";
    const struct {
        const char* what;
        std::string birth;
        time_t writtenAgo;
        bool counts;
    } cases[] = {
        {"its own birth", sys::fileBirth(file.get()).text, 0, true},
        {"another file's birth", "t1.0", 0, false},
        {"none, written after the file was made", "", 0, true},
        {"none, written before the file was made", "", 3600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sys::Stamp stamp = stampFor("old-bytes", folder, target);
        stamp.targetBirth = c.birth;
        ASSERT_EQ(book.record(stamp, false), 0);
        const time_t then = ::time(nullptr) - c.writtenAgo;
        const timespec times[2] = {{then, 0}, {then, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (stamps + "/" + sys::stampFileName(stamp)).c_str(), times, 0), 0);
        EXPECT_EQ(sys::StampBook("tolvane-test").of("old-bytes", file.get()).size(), c.counts ? 1u : 0u);
        book.forget(stamp);
    }
}

TEST(StampFileName, IsReadBackAsWrittenAndNothingElseIs) {
    sys::Stamp stamp;
    stamp.id = std::string(32, 'c');
    stamp.kind = "old-bytes";
    stamp.folderDevice = 2049;
    stamp.folderInode = 18446744073709551615ull;
    stamp.targetDevice = 0;
    stamp.targetInode = 7;
    const std::string file = sys::stampFileName(stamp);
    const std::optional<sys::StampLabel> label = sys::stampLabelFromFileName(file);
    ASSERT_TRUE(label.has_value());
    EXPECT_EQ(label->file, file);
    EXPECT_EQ(label->id(), stamp.id);
    EXPECT_EQ(label->kind, "old-bytes");
    EXPECT_EQ(label->folderDevice, 2049u);
    EXPECT_EQ(label->folderInode, 18446744073709551615ull);
    EXPECT_EQ(label->targetInode, 7u);
    const std::string id(32, 'c');
    for (const std::string& name : {id, id + ".partial", id + "_old-bytes_1_2_3", id + "_old-bytes_1_2_3_4_5",
                                    id + "_Old_1_2_3_4", id + "_old-bytes_01_2_3_4", id + "_old-bytes_1_2_3_-4",
                                    id + "_old-bytes_1_2_3_18446744073709551616", id + "__1_2_3_4",
                                    std::string(31, 'c') + "_old-bytes_1_2_3_4", id + "_old-bytes_1_2_3_"})
        EXPECT_FALSE(sys::stampLabelFromFileName(name).has_value()) << name;
}

TEST_F(Stamps, AStampFolderOthersMayWriteIsNoStampFolder) {
    testsupport::TempFolder other;
    fs::create_directories(other.file("tolvane-test/stamps"));
    ::chmod(other.file("tolvane-test").c_str(), 0777);
    const testsupport::ScopedEnv to("XDG_STATE_HOME", other.path());
    EXPECT_FALSE(sys::StampBook("tolvane-test").isOpen());
}

// Before the mend the book made every missing folder of the state home as
// whoever ran, in any user's home, and told only that a folder "could not
// be made" without saying whose it was or what to do. Then a folder of the
// editor's that root left in the user's own state home stopped every writer
// of the user's, though the user may move it aside.
TEST(StampBook, MakesNoFolderInAnotherUsersFolderAndSaysWhoseItIs) {
    testsupport::TempFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string state = scratch.file("state");
    const testsupport::ScopedEnv to("XDG_STATE_HOME", state + "/deeper");
    // Root's own folder, which the user nobody may not make a folder in.
    ASSERT_EQ(::mkdir(state.c_str(), 0755), 0);
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::setenv("XDG_STATE_HOME", (state + "/deeper").c_str(), 1);
                  const sys::StampBook book("tolvane-test");
                  return book.isOpen() ? "open" : book.whyNotOpen();
              }),
              "The folder " + state + " belongs to root, not to you (nobody): the editor makes no folder of yours in "
              "it. Set HOME to your own home, or XDG_STATE_HOME to a folder of yours.");
    // The editor's own folder left root's in the user's state home.
    ASSERT_EQ(::chown(state.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    ASSERT_EQ(::mkdir((state + "/deeper").c_str(), 0700), 0);
    ASSERT_EQ(::chown((state + "/deeper").c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    ASSERT_EQ(::mkdir((state + "/deeper/tolvane-test").c_str(), 0700), 0);
    // Only looked for, it is told; a writer moves it aside, in the user's
    // own folder, and makes its own.
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::setenv("XDG_STATE_HOME", (state + "/deeper").c_str(), 1);
                  const sys::StampBook book("tolvane-test", sys::StampBookOpening::existing);
                  return book.isOpen() ? "open" : book.whyNotOpen();
              }),
              "The folder " + state + "/deeper/tolvane-test belongs to root, not to you (nobody). Have it given to "
              "you (sudo chown -R nobody " + state + "/deeper/tolvane-test) or removed, or set XDG_STATE_HOME to a "
              "folder of yours.");
    EXPECT_TRUE(fs::is_empty(state + "/deeper/tolvane-test"));
    EXPECT_EQ(testsupport::asNobody([&] {
                  ::setenv("XDG_STATE_HOME", (state + "/deeper").c_str(), 1);
                  const sys::StampBook book("tolvane-test");
                  return book.isOpen() ? book.movedAside().from + " moved to " + book.movedAside().to
                                       : book.whyNotOpen();
              }),
              state + "/deeper/tolvane-test moved to " + state + "/deeper/tolvane-test.root");
    struct stat moved {}, made {};
    ASSERT_EQ(::stat((state + "/deeper/tolvane-test.root").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_uid, 0u);
    ASSERT_EQ(::stat((state + "/deeper/tolvane-test/stamps").c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, testsupport::kNobody);
}

// Root with the user's state home (a start under sudo -E) keeps its stamps
// in its own home; one only looking for stamps makes nothing anywhere.
TEST(StampBook, AnotherUsersStateHomeGivesWayToTheEffectiveUsersOwn) {
    testsupport::TempFolder scratch;
    ASSERT_EQ(::chown(scratch.path().c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const testsupport::ScopedEnv to("XDG_STATE_HOME", scratch.file("state"));
    const sys::StampBook looked("tolvane-test", sys::StampBookOpening::existing);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    const sys::StampBook made("tolvane-test");
    ASSERT_TRUE(made.isOpen()) << made.whyNotOpen();
    EXPECT_EQ(made.programFolderPath(), sys::passwordStateHomeFolder() + "/tolvane-test");
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    EXPECT_TRUE(sys::StampBook("tolvane-test", sys::StampBookOpening::existing).isOpen());
    fs::remove_all(made.programFolderPath());
}

}  // namespace
