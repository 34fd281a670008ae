// A save's share of the user's stamp book: it reads the book once, and only
// the stamps that may be its own however many others pile up; a stamp the
// earlier version wrote, named by its id alone, still counts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbKeptBytes.h"
#include "app/shell/tbSaveTemporary.h"
#include "platform/sys/clock.h"
#include "tests/support/fileOpens.h"
#include "tests/support/goneFileStamp.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr time_t kHour = 3600;

struct SaveStampBook : ::testing::Test {
    testsupport::TempFolder state, folder;
    testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", state.path()};
    const sys::StampBook book = tbSaveStamps();
    const std::string stamps = state.path() + "/" + kSaveStateFolder + "/stamps";
    const std::string path = folder.file("plane.tvq");

    void SetUp() override {
        ASSERT_TRUE(book.isOpen()) << book.whyNotOpen();
        folder.write("plane.tvq", "old");
    }

    static struct stat statusOf(const std::string& at) {
        struct stat status {};
        EXPECT_EQ(::stat(at.c_str(), &status), 0) << at;
        return status;
    }

    // A stamp of `kind` as a save records one, of a file in the folder
    // `inPath` that is not there, belonging to `target` when given.
    static sys::Stamp stampFor(const std::string& kind, const std::string& inPath, const std::string& name,
                               const struct stat* target = nullptr) {
        sys::Stamp stamp = testsupport::goneFileStamp(kind, statusOf(inPath), name, inPath + "/plane.tvq");
        if (target) {
            stamp.targetDevice = target->st_dev;
            stamp.targetInode = target->st_ino;
        }
        return stamp;
    }

    // Records `stamp` as written `age` seconds ago.
    void record(const sys::Stamp& stamp, time_t age) {
        ASSERT_EQ(book.record(stamp, false), 0);
        const timespec then[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (stamps + "/" + sys::stampFileName(stamp)).c_str(), then, 0), 0);
    }

    // The stamp files the save opened and how often: the save's own new
    // stamps, opened only as they are written, left out.
    static std::map<std::string, int> stampsRead(testsupport::FileOpens& opens) {
        std::map<std::string, int> read = opens.take();
        EXPECT_FALSE(opens.overflowed());
        std::erase_if(read, [](const auto& entry) { return entry.first.ends_with(".partial"); });
        return read;
    }
};

// Before its mend each step of a save (the prune, the sweep of its folder,
// the look for a copy of its file) read the whole book again; stamps that
// several steps look at were read as often.
TEST_F(SaveStampBook, ASaveReadsEachStampOnce) {
    fs::create_directories(folder.file("other"));
    const std::string here = folder.path(), other = folder.file("other");
    const struct stat plane = statusOf(path);
    for (int i = 0; i < 200; ++i) {
        // Just written (the prune leaves them), of this folder and this
        // file: what the sweep and the look for a copy read.
        record(stampFor(kSaveStampTemporary, here, kSaveTemporaryPrefix + std::to_string(i)), 0);
        record(stampFor(kSaveStampOldBytes, here, kSaveBackupPrefix + std::to_string(i), &plane), 0);
        // Stale, elsewhere: what the prune reads and forgets.
        record(stampFor(kSaveStampTemporary, other, kSaveTemporaryPrefix + std::to_string(i)), kHour);
    }
    testsupport::FileOpens opens(stamps);
    ASSERT_TRUE(opens.watching());
    {
        // The program's clock stands still: the prune has time for them all.
        const sys::ManualClock still;
        std::string error;
        ASSERT_TRUE(tbSaveFileAtomically(path, "saved", &error)) << error;
    }
    const std::map<std::string, int> read = stampsRead(opens);
    EXPECT_EQ(read.size(), 600u);
    for (const auto& [file, times] : read) EXPECT_EQ(times, 1) << file;
    EXPECT_TRUE(fs::is_empty(stamps));
}

// Before the mend a save read every stamp of the book to learn what each
// was for: thousands of stamps of another kind (the site export's) cost
// every save their reading.
TEST_F(SaveStampBook, ASaveReadsNoStampOfAnotherKind) {
    const std::string here = folder.path();
    const struct stat plane = statusOf(path);
    for (int i = 0; i < 2000; ++i)
        record(stampFor("other-work", here, "entry" + std::to_string(i), &plane), kHour);
    const sys::Stamp own = stampFor(kSaveStampTemporary, here, kSaveTemporaryPrefix + std::string("own"));
    record(own, 0);
    testsupport::FileOpens opens(stamps);
    ASSERT_TRUE(opens.watching());
    std::string error;
    ASSERT_TRUE(tbSaveFileAtomically(path, "saved", &error)) << error;
    EXPECT_EQ(stampsRead(opens), (std::map<std::string, int>{{sys::stampFileName(own), 1}}));
}

// A save of the earlier version, killed, left a copy of the file's old
// bytes whose stamp is named by its id alone: it is still found and
// offered, through the look at opening and through the next save.
TEST_F(SaveStampBook, ACopyAKilledSaveOfTheEarlierVersionLeftIsStillOffered) {
    folder.write("plane.tvq", "torn");
    const std::string copy = kSaveBackupPrefix + sys::newStampId();
    folder.write(copy, "whole old bytes");
    ASSERT_EQ(::chmod(folder.file(copy).c_str(), 0600), 0);
    const struct stat plane = statusOf(path), kept = statusOf(folder.file(copy));
    sys::Stamp stamp = stampFor(kSaveStampOldBytes, folder.path(), copy, &plane);
    stamp.device = kept.st_dev;
    stamp.inode = kept.st_ino;
    std::ofstream(stamps + "/" + stamp.id) << sys::stampText(stamp);

    EXPECT_EQ(tbInterruptedSaveCopy(path), folder.file(copy));
    std::string error;
    EXPECT_FALSE(tbSaveFileAtomically(path, "new", &error));
    EXPECT_NE(error.find(folder.file(copy)), std::string::npos) << error;
    EXPECT_EQ(folder.read("plane.tvq"), "torn");
    EXPECT_TRUE(fs::exists(stamps + "/" + sys::stampFileName(stamp)));
}

// Before the mend a folder the prune could not find was searched for again
// at every save, for 90 days: 50 stamps of removed folders made every save
// take over 2 s. A search that finds nothing is noted in the stamp, and
// not made again for a day.
TEST_F(SaveStampBook, AFolderNotFoundIsNotSearchedForAgainForADay) {
    const time_t now = ::time(nullptr);
    const struct {
        const char* what;
        time_t searchedAgo;  // 0: never
        bool removed;        // else renamed, where a search finds it
        bool kept;
        bool searchNoted;
    } cases[] = {
        {"renamed, never searched for", 0, false, false, false},
        {"renamed, searched for a day ago", 25 * kHour, false, false, false},
        {"renamed, searched for an hour ago", kHour, false, true, false},
        {"removed, never searched for", 0, true, true, true},
    };
    std::vector<sys::Stamp> written;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string lost = folder.file("lost" + std::to_string(i));
        ASSERT_TRUE(fs::create_directory(lost));
        sys::Stamp stamp = stampFor(kSaveStampOldBytes, lost, kSaveBackupPrefix + sys::newStampId());
        if (cases[i].searchedAgo) stamp.searched = now - cases[i].searchedAgo;
        record(stamp, kHour);
        written.push_back(stamp);
        if (cases[i].removed) fs::remove(lost);
        else fs::rename(lost, folder.file("found" + std::to_string(i)));
    }
    {
        // Each search in full, however long the machine takes.
        const sys::ManualClock clock;
        tbPruneSaveStamps(book);
    }
    const std::vector<sys::Stamp> left = tbSaveStamps().all(kSaveStampOldBytes);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto found = std::find_if(left.begin(), left.end(),
                                        [&](const sys::Stamp& stamp) { return stamp.id == written[i].id; });
        ASSERT_EQ(found != left.end(), cases[i].kept);
        if (found == left.end()) continue;
        EXPECT_EQ(found->searched >= now, cases[i].searchNoted) << found->searched;
        // Its age is still the stamp's.
        EXPECT_LE(found->written, now - kHour + 1);
    }
}

// Before the mend the stamp of a temporary whose folder was removed was
// never looked for and kept 90 days: thousands of them, left by saves
// stopped in folders removed since, cost every save their reading for
// months. Its folder is now searched for, and the stamp goes once a whole
// search has not found it; one on a disk that is away still waits.
TEST_F(SaveStampBook, ATemporarysStampWhoseFolderIsGoneIsForgottenAtTheNextSave) {
    const std::string removed = folder.file("removed"), renamed = folder.file("renamed");
    ASSERT_TRUE(fs::create_directory(removed));
    ASSERT_TRUE(fs::create_directory(renamed));
    sys::Stamp away = stampFor(kSaveStampTemporary, folder.path(), kSaveTemporaryPrefix + std::string("away"));
    // A device no file system of the machine's is mounted on.
    away.folderDevice = away.device = dev_t(0xfffff);
    const struct {
        const char* what;
        sys::Stamp stamp;
        bool kept;
    } cases[] = {
        {"in a removed folder", stampFor(kSaveStampTemporary, removed, kSaveTemporaryPrefix + std::string("1")), false},
        {"in a renamed folder", stampFor(kSaveStampTemporary, renamed, kSaveTemporaryPrefix + std::string("2")), false},
        {"on a disk that is away", away, true},
    };
    for (const auto& c : cases) record(c.stamp, kHour);
    fs::remove(removed);
    fs::rename(renamed, folder.file("renamed since"));
    {
        // Each search in full, however long the machine takes.
        const sys::ManualClock clock;
        std::string error;
        ASSERT_TRUE(tbSaveFileAtomically(path, "saved", &error)) << error;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fs::exists(stamps + "/" + sys::stampFileName(c.stamp)), c.kept);
    }
}

// A save lists the book once, whatever it holds and whatever it meets: a
// book of stale stamps, or a copy a stopped save left, which the save
// stops at. Counted by the book's own count, not by time.
TEST_F(SaveStampBook, ASaveListsTheBookOnce) {
    const std::string other = folder.file("other");
    ASSERT_TRUE(fs::create_directory(other));
    for (int i = 0; i < 300; ++i)
        record(stampFor(kSaveStampTemporary, other, kSaveTemporaryPrefix + std::to_string(i)), kHour);
    const uint64_t before = sys::stampBookListings();
    std::string error;
    ASSERT_TRUE(tbSaveFileAtomically(path, "saved", &error)) << error;
    EXPECT_EQ(sys::stampBookListings() - before, 1u);
}

}  // namespace
