// The copy of old bytes a rewrite in place keeps: only one this editor made
// and stamped counts (a planted look-alike stops nothing), a kill at any
// step costs nothing even where the folder takes no copy, and an
// interrupted save is put right in the program.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbSaveCalls.h"
#include "platform/sys/clock.h"
#include "platform/ui/messageBox.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/folderNames.h"
#include "tests/support/otherUser.h"
#include "tests/support/repeatedText.h"
#include "tests/support/saveFault.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::namesIn;

using testsupport::repeatedText;

// Passes each call on and kills the process at call `killAt`.
struct KillingCalls : testsupport::CountedSaveCalls {
    explicit KillingCalls(int killAt) : CountedSaveCalls(testsupport::killAtCall(killAt)) {}
};

// Before the mend a file planted beside root's hard-linked file, named as
// the old bytes' copy (by the file's inode, which ls -i shows), stopped
// every save of it, naming the planted file as root's old bytes; one an
// archive unpacked as root did the same.
TEST(SaveKeptBytes, ALookAlikeCopyIsLeftAloneAndStopsNothing) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    ::chmod(folder.path().c_str(), 01777);
    const std::string path = folder.file("plane.tvq");
    folder.write("plane.tvq", "root's project");
    fs::create_hard_link(path, folder.file("plane-too.tvq"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const std::string byInode = kSaveBackupPrefix + std::to_string(st.st_ino);
    const std::string byId = kSaveBackupPrefix + std::string(32, 'a');
    const std::string unpacked = kSaveBackupPrefix + std::string(32, 'b');
    for (const std::string& name : {byInode, byId}) {
        const std::string at = folder.file(name);
        ASSERT_EQ(testsupport::asNobody([&] {
                      const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                      return fd >= 0 && ::write(fd, "nobody's", 8) == 8 ? "" : "not planted";
                  }),
                  "");
    }
    folder.write(unpacked, "as the archive had it");
    ::chmod(folder.file(unpacked).c_str(), 0600);
    for (const char* bytes : {"saved once", "saved twice"}) {
        std::string error;
        EXPECT_TRUE(tbSaveFileAtomically(path, bytes, &error)) << error;
        EXPECT_EQ(folder.read("plane-too.tvq"), bytes);
    }
    EXPECT_EQ(tbInterruptedSaveCopy(path), "");
    EXPECT_EQ(folder.read(byInode), "nobody's");
    EXPECT_EQ(folder.read(byId), "nobody's");
    EXPECT_EQ(folder.read(unpacked), "as the archive had it");
    std::vector<std::string> expected = {byId, byInode, unpacked, "plane-too.tvq", "plane.tvq"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
}

// Before the mend nobody rewriting root's 0666 file in root's 0755 folder
// kept the old bytes only in memory: killed at the truncation, the file
// held the new bytes followed by old ones, and nothing was kept anywhere.
TEST(SaveKeptBytes, AKillAtAnyStepInAFolderTheUserMayNotWriteCostsNothing) {
    testsupport::TempFolder state, folder;
    ::chmod(state.path().c_str(), 0755);
    const std::string home = state.file("nobody");
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::chown(home.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", home);
    ::chmod(folder.path().c_str(), 0755);
    const std::string path = folder.file("roots.tvq");
    const std::string oldBytes = repeatedText("OLD PROJECT ", 300 << 10), newBytes = repeatedText("NEW PROJECT ", 200 << 10);
    int killedAt = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        folder.write("roots.tvq", oldBytes);
        ::chmod(path.c_str(), 0666);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(testsupport::kNoGroup) != 0 ||
                ::setuid(testsupport::kNobody) != 0)
                ::_exit(2);
            KillingCalls calls(step);
            std::string error;
            if (tbSaveFileAtomically(path, newBytes, &error)) ::_exit(0);
            std::fprintf(stderr, "the save failed: %s\n", error.c_str());
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = folder.read("roots.tvq");
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(now == newBytes);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        killedAt = step;
        const std::string copy = testsupport::asNobody([&] { return tbInterruptedSaveCopy(path); });
        if (copy.empty()) {
            EXPECT_TRUE(now == oldBytes || now == newBytes) << "mixed and nothing kept";
            continue;
        }
        EXPECT_EQ(copy.rfind(home + "/tolvane-builder/kept/" + kSaveBackupPrefix, 0), 0u) << copy;
        EXPECT_TRUE(state.read(copy.substr(state.path().size() + 1)) == oldBytes);
        // Put right by nobody, in the program; what the file held is kept
        // in the user's own folder, as the file's folder takes no file.
        const std::string replaced = testsupport::asNobody([&] {
            std::string error, keptAs;
            return tbPutEarlierBytesBack(path, &error, &keptAs) ? keptAs : error;
        });
        EXPECT_EQ(replaced, home + "/tolvane-builder/kept/roots (replaced).tvq");
        EXPECT_TRUE(folder.read("roots.tvq") == oldBytes);
        EXPECT_TRUE(state.read(replaced.substr(state.path().size() + 1)) == now);
        fs::remove(replaced);
        EXPECT_FALSE(fs::exists(copy));
    }
    EXPECT_GT(killedAt, 8) << "every step of the rewrite was tried";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"roots.tvq"});
}

// Before the mend a failing disk (EIO at the file's flush and at the
// restore's) gave a box saying both that the old bytes could not be put
// back and that the file was unchanged; the bytes were back, and the copy
// then stopped every later save.
TEST(SaveKeptBytes, OldBytesBackAreToldAsUnchangedAndNoCopyStays) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string path = folder.file("hard.tvq");
    folder.write("hard.tvq", "the old project");
    fs::create_hard_link(path, folder.file("other.tvq"));
    std::string error;
    const tbSaveFailureWatch watch;
    {
        // The copy's own flush passes; the file's and the restore's fail.
        const testsupport::SaveFault failingDisk("hard.tvq", testsupport::SaveFault::Step::sync, EIO, 1);
        EXPECT_FALSE(tbSaveFileAtomically(path, "the new project, longer", &error));
    }
    EXPECT_EQ(error, "it could not be written: Input/output error");
    ASSERT_TRUE(watch.first().has_value());
    EXPECT_TRUE(watch.first()->unchanged);
    EXPECT_EQ(folder.read("hard.tvq"), "the old project");
    EXPECT_EQ(tbInterruptedSaveCopy(path), "");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"hard.tvq", "other.tvq"}));
    EXPECT_TRUE(tbSaveFileAtomically(path, "saved", &error)) << error;
}

// Before the mend an interrupted save was found only by the next save,
// which refused until the user moved a hidden file away in a shell. Now
// opening the file offers to put the earlier bytes back or keep the file,
// and the save meets the copy as a step the program asks about.
TEST(SaveKeptBytes, AnInterruptedSaveIsOfferedAndPutRightInTheProgram) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string path = folder.file("hard.tvq");
    const std::string oldBytes = repeatedText("OLD PROJECT ", 300 << 10), newBytes = repeatedText("NEW PROJECT ", 200 << 10);
    struct Case {
        ui::MessageAnswer answer;
        bool offered;       // what tbOfferInterruptedSave gives
        bool earlierBack;   // the file holds the old bytes after
    };
    const Case cases[] = {
        {ui::MessageAnswer::yes, true, true},
        {ui::MessageAnswer::no, true, false},
        {ui::MessageAnswer::cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        folder.write("hard.tvq", oldBytes);
        if (!fs::exists(folder.file("other.tvq"))) fs::create_hard_link(path, folder.file("other.tvq"));
        // Killed halfway through the rewrite: the file is torn.
        const pid_t child = ::fork();
        if (child == 0) {
            KillingCalls calls(12);
            ::_exit(tbSaveFileAtomically(path, newBytes) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string torn = folder.read("hard.tvq");
        ASSERT_FALSE(torn == oldBytes || torn == newBytes) << "killed mid-rewrite";
        const std::string copy = tbInterruptedSaveCopy(path);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(fs::path(copy).parent_path(), fs::path(folder.path()));
        // A save meets it as its own step, and changes nothing.
        std::string error;
        const tbSaveFailureWatch watch;
        EXPECT_FALSE(tbSaveFileAtomically(path, "another", &error));
        ASSERT_TRUE(watch.first().has_value());
        EXPECT_EQ(watch.first()->step, tbSaveStep::interrupted);
        EXPECT_NE(error.find(copy), std::string::npos) << error;
        EXPECT_TRUE(folder.read("hard.tvq") == torn);
        // Opening the file asks.
        ui::ScriptedAnswers answers({c.answer});
        EXPECT_EQ(tbOfferInterruptedSave(path, "Open Model"), c.offered);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_NE(answers.asked()[0].text.find("was stopped before it ended"), std::string::npos);
        EXPECT_EQ(answers.asked()[0].kind, ui::MessageBoxKind::question);
        EXPECT_TRUE(folder.read("hard.tvq") == (c.earlierBack ? oldBytes : torn));
        EXPECT_TRUE(folder.read("other.tvq") == folder.read("hard.tvq"));
        EXPECT_EQ(fs::exists(copy), !c.offered);
        // Putting the earlier bytes back kept what the file held beside it.
        EXPECT_EQ(fs::exists(folder.file("hard (replaced).tvq")), c.earlierBack);
        if (c.earlierBack) {
            EXPECT_TRUE(folder.read("hard (replaced).tvq") == torn);
            fs::remove(folder.file("hard (replaced).tvq"));
        }
        if (!c.offered) {
            ASSERT_TRUE(tbKeepFileAsItIs(path, &error)) << error;
        }
        EXPECT_EQ(tbInterruptedSaveCopy(path), "");
        ASSERT_TRUE(tbSaveFileAtomically(path, oldBytes, &error)) << error;
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"hard.tvq", "other.tvq"}));
    }
}

// Kills a save at its first removal: that of the old bytes' copy, once the
// new bytes are whole.
struct KillAtRemoval : testsupport::CountedSaveCalls {
    KillAtRemoval() : CountedSaveCalls([](int, int) {}) {}
    int remove(const std::string&, int, const char*) override {
        ::kill(::getpid(), SIGKILL);
        return EIO;
    }
};

// Saves `bytes` to `path` in a child killed mid-rewrite (`atRemoval`: once
// the bytes are whole, before their copy goes).
void killedSave(const std::string& path, const std::string& bytes, bool atRemoval) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (atRemoval) {
            KillAtRemoval calls;
            ::_exit(tbSaveFileAtomically(path, bytes) ? 0 : 1);
        }
        KillingCalls calls(12);
        ::_exit(tbSaveFileAtomically(path, bytes) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Before the mend the copy was found only through the name in its folder:
// opening hl2/site-other.tvq said nothing, a save through it made the file
// whole but left the copy, and a later Open of hl/site.tvq offered to put
// the earlier bytes back over that whole save.
TEST(SaveKeptBytes, TheCopyBelongsToTheFileWhateverNameItIsReachedBy) {
    testsupport::TempFolder state, top;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    fs::create_directories(top.file("hl"));
    fs::create_directories(top.file("hl2"));
    const std::string names[] = {top.file("hl/site.tvq"), top.file("hl/site-second.tvq"),
                                 top.file("hl2/site-other.tvq")};
    const std::string oldBytes = repeatedText("SIX CUBES ", 300 << 10), newBytes = repeatedText("SEVEN CUBES ", 200 << 10);
    top.write("hl/site.tvq", oldBytes);
    fs::create_hard_link(names[0], names[1]);
    fs::create_hard_link(names[0], names[2]);
    const auto nothingElse = [&] {
        EXPECT_EQ(namesIn(top.file("hl")), (std::vector<std::string>{"site-second.tvq", "site.tvq"}));
        EXPECT_EQ(namesIn(top.file("hl2")), std::vector<std::string>{"site-other.tvq"});
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Torn through the first name: found, met and put right through this one.
        killedSave(names[0], newBytes, false);
        const std::string copy = tbInterruptedSaveCopy(name);
        ASSERT_FALSE(copy.empty());
        std::string error;
        EXPECT_FALSE(tbSaveFileAtomically(name, newBytes, &error));
        EXPECT_NE(error.find(copy), std::string::npos) << error;
        {
            ui::ScriptedAnswers answers({ui::MessageAnswer::no});
            EXPECT_TRUE(tbOfferInterruptedSave(name, "Open Flying Site"));
            EXPECT_EQ(answers.asked().size(), 1u);
        }
        ASSERT_TRUE(tbSaveFileAtomically(name, newBytes, &error)) << error;
        for (const std::string& each : names) {
            EXPECT_EQ(tbInterruptedSaveCopy(each), "") << each;
            EXPECT_TRUE(top.read(each.substr(top.path().size() + 1)) == newBytes) << each;
        }
        nothingElse();
        // Stopped once the new bytes were whole: nothing to put right, and
        // no name asks.
        killedSave(names[0], oldBytes, true);
        ASSERT_TRUE(top.read("hl/site.tvq") == oldBytes);
        {
            ui::ScriptedAnswers answers;
            EXPECT_TRUE(tbOfferInterruptedSave(name, "Open Flying Site"));
            EXPECT_TRUE(answers.asked().empty());
        }
        for (const std::string& each : names) EXPECT_EQ(tbInterruptedSaveCopy(each), "") << each;
        nothingElse();
    }
}

// Holds `oldBytes` in "hard.tvq" beside another name of it, "other.tvq"
// (so it is rewritten in place), and tears it by a save of `newBytes`
// killed mid-rewrite.
void tornByAKilledSave(const testsupport::TempFolder& folder, const std::string& oldBytes,
                       const std::string& newBytes) {
    folder.write("hard.tvq", oldBytes);
    fs::create_hard_link(folder.file("hard.tvq"), folder.file("other.tvq"));
    killedSave(folder.file("hard.tvq"), newBytes, false);
}

// Sets every stamp's time `seconds` back, as if its save had been stopped
// that long ago.
void ageStamps(const std::string& stateHome, time_t seconds) {
    const timespec then[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    for (const auto& entry : fs::directory_iterator(stateHome + "/tolvane-builder/stamps"))
        ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), then, 0), 0);
}

// Before the mend the stamp's stored path was the only way to the copy's
// folder: once it was renamed, a save anywhere forgot the stamp a minute
// later (the copy stayed, hidden, for ever), and the file's name in
// another folder never found it. Later only one renamed folder on the way
// was followed: with the project's folder and the one above it both
// renamed, or the project moved deeper, the copy was lost just the same
// (forgotten at the first save once its stamp was 90 days old).
TEST(SaveKeptBytes, ACopyIsFoundThroughEveryNameAfterItsFolderIsRenamed) {
    testsupport::TempFolder state, top;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    fs::create_directories(top.file("hl/deeper"));
    fs::create_directories(top.file("hl2"));
    const std::string oldBytes = repeatedText("SIX CUBES ", 300 << 10), newBytes = repeatedText("SEVEN CUBES ", 200 << 10);
    top.write("hl/deeper/site.tvq", oldBytes);
    fs::create_hard_link(top.file("hl/deeper/site.tvq"), top.file("hl2/site-other.tvq"));
    killedSave(top.file("hl/deeper/site.tvq"), newBytes, false);
    const std::string torn = top.read("hl2/site-other.tvq");
    ASSERT_FALSE(torn == oldBytes || torn == newBytes) << "killed mid-rewrite";
    // Stopped long ago: a stamp whose folder is lost is forgotten by now.
    ageStamps(state.path(), 100 * 24 * 3600);
    struct Rename {
        const char* from;
        const char* to;
    };
    struct Case {
        const char* what;
        std::vector<Rename> renames;  // in turn, undone after the case
        const char* name;             // the file's name after them
    };
    const Case cases[] = {
        {"the copy's own folder", {{"hl/deeper", "hl/moved"}}, "hl/moved/site.tvq"},
        {"one above it", {{"hl", "renamed"}}, "renamed/deeper/site.tvq"},
        {"moved deeper", {{"hl/deeper", "hl/2026/old/deeper"}}, "hl/2026/old/deeper/site.tvq"},
        {"moved deeper, the one above renamed",
         {{"hl/deeper", "hl/2026/old/deeper"}, {"hl", "renamed"}},
         "renamed/2026/old/deeper/site.tvq"},
        {"it and the one above", {{"hl", "renamed"}, {"renamed/deeper", "renamed/moved"}}, "renamed/moved/site.tvq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Rename& rename : c.renames) {
            fs::create_directories(fs::path(top.file(rename.to)).parent_path());
            fs::rename(top.file(rename.from), top.file(rename.to));
        }
        // Any save prunes the stamps of copies that are gone; with the
        // clock still, it has all the time a prune may take, however
        // loaded the machine.
        top.write("elsewhere.tvq", "");
        {
            const sys::ManualClock still;
            ASSERT_TRUE(tbSaveFileAtomically(top.file("elsewhere.tvq"), "pruned"));
        }
        for (const std::string& name : {top.file(c.name), top.file("hl2/site-other.tvq")}) {
            const std::string copy = tbInterruptedSaveCopy(name);
            EXPECT_EQ(fs::path(copy).parent_path(), fs::path(top.file(c.name)).parent_path()) << name;
        }
        if (&c != &std::end(cases)[-1]) {
            for (auto rename = c.renames.rbegin(); rename != c.renames.rend(); ++rename)
                fs::rename(top.file(rename->to), top.file(rename->from));
            continue;
        }
        // Put right through the other name: the earlier bytes back, the
        // torn ones beside that name.
        ui::ScriptedAnswers answers({ui::MessageAnswer::yes});
        EXPECT_TRUE(tbOfferInterruptedSave(top.file("hl2/site-other.tvq"), "Open Flying Site"));
        EXPECT_TRUE(top.read(c.name) == oldBytes);
        EXPECT_TRUE(top.read("hl2/site-other (replaced).tvq") == torn);
        EXPECT_EQ(namesIn(fs::path(top.file(c.name)).parent_path()), std::vector<std::string>{"site.tvq"});
    }
}

// The stamps of old bytes that are here.
size_t oldBytesStamps() { return tbSaveStamps(sys::StampBookOpening::existing).all(kSaveStampOldBytes).size(); }

// The other side of finding a renamed folder: a copy gone from it is
// forgotten at once. Before the mend the folder was not found, and the
// stamp stayed for 90 days.
TEST(SaveKeptBytes, TheStampOfACopyGoneFromAFolderFoundAgainIsForgotten) {
    testsupport::TempFolder state, top;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    fs::create_directories(top.file("hl/deeper"));
    top.write("hl/deeper/site.tvq", repeatedText("SIX CUBES ", 300 << 10));
    fs::create_hard_link(top.file("hl/deeper/site.tvq"), top.file("site-other.tvq"));
    killedSave(top.file("hl/deeper/site.tvq"), repeatedText("SEVEN CUBES ", 200 << 10), false);
    ageStamps(state.path(), 3600);
    fs::rename(top.file("hl"), top.file("renamed"));
    fs::rename(top.file("renamed/deeper"), top.file("renamed/moved"));
    top.write("elsewhere.tvq", "");
    // Each save's prune has all its time, however loaded the machine.
    const sys::ManualClock still;
    ASSERT_TRUE(tbSaveFileAtomically(top.file("elsewhere.tvq"), "pruned"));
    ASSERT_EQ(oldBytesStamps(), 1u);
    for (const std::string& name : namesIn(top.file("renamed/moved")))
        if (name != "site.tvq") fs::remove(top.file("renamed/moved/" + name));
    ASSERT_TRUE(tbSaveFileAtomically(top.file("elsewhere.tvq"), "pruned again"));
    EXPECT_EQ(oldBytesStamps(), 0u);
    EXPECT_EQ(tbInterruptedSaveCopy(top.file("site-other.tvq")), "");
}

// Before the mend a file another program had changed, whole, after a
// stopped save was offered as a torn save ("may hold only part of what was
// saved"), Yes wrote the earlier bytes over the other program's edit
// keeping nothing of it, and No threw the earlier bytes away. Later an edit
// within a minute of the stopped save was still taken for that save's
// (the file's time was the judge).
TEST(SaveKeptBytes, AFileChangedAfterAStoppedSaveIsToldSoAndEitherAnswerKeepsBothByteSets) {
    const std::string oldBytes = repeatedText("OLD PROJECT ", 300 << 10), newBytes = repeatedText("NEW PROJECT ", 200 << 10);
    const std::string theirs = "another program's whole edit";
    struct Case {
        ui::MessageAnswer answer;
        time_t after;        // seconds between the stopped save and the edit
        const char* inFile;  // what the file holds after: "old" or "theirs"
        const char* beside;  // the file kept beside it, and what it holds
        const char* besideHolds;
    };
    const Case cases[] = {
        {ui::MessageAnswer::yes, 3600, "old", "hard (replaced).tvq", "theirs"},
        {ui::MessageAnswer::no, 3600, "theirs", "hard (earlier).tvq", "old"},
        {ui::MessageAnswer::yes, 0, "old", "hard (replaced).tvq", "theirs"},
        {ui::MessageAnswer::no, 0, "theirs", "hard (earlier).tvq", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.beside) + " " + std::to_string(c.after));
        testsupport::TempFolder state, folder;
        const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
        const std::string path = folder.file("hard.tvq");
        tornByAKilledSave(folder, oldBytes, newBytes);
        // Then another program writes its own whole file in place.
        ageStamps(state.path(), c.after);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << theirs;
        }
        const std::string question = tbInterruptedSaveQuestion(path);
        EXPECT_NE(question.find("the file was changed after that save, perhaps by another program"), std::string::npos)
            << question;
        EXPECT_EQ(question.find("may hold only part"), std::string::npos) << question;
        EXPECT_NE(question.find("keeps what the file holds now in " + folder.file("hard (replaced).tvq")),
                  std::string::npos)
            << question;
        EXPECT_NE(question.find("No keeps the file as it is and keeps the earlier bytes in " +
                                folder.file("hard (earlier).tvq")),
                  std::string::npos)
            << question;
        ui::ScriptedAnswers answers({c.answer});
        EXPECT_TRUE(tbOfferInterruptedSave(path, "Open Flying Site"));
        const auto bytes = [&](const std::string& which) { return which == "old" ? oldBytes : theirs; };
        EXPECT_TRUE(folder.read("hard.tvq") == bytes(c.inFile));
        EXPECT_TRUE(folder.read(c.beside) == bytes(c.besideHolds));
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{c.beside, "hard.tvq", "other.tvq"}));
        EXPECT_EQ(tbInterruptedSaveCopy(path), "");
    }
}

// Before the mend the file's time told a stopped save from a later edit:
// a save stopped over a minute after it began (a large file on a slow
// disk) was told as another program's edit, and an edit made within that
// minute as the stopped save's. Now what the file holds tells, whenever it
// was written.
TEST(SaveKeptBytes, WhatTheFileHoldsTellsAStoppedSaveFromALaterEdit) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string path = folder.file("hard.tvq");
    const std::string oldBytes = repeatedText("OLD PROJECT ", 300 << 10), newBytes = repeatedText("NEW PROJECT ", 200 << 10);
    tornByAKilledSave(folder, oldBytes, newBytes);
    const std::string killed = folder.read("hard.tvq");
    ASSERT_FALSE(killed == oldBytes || killed == newBytes) << "killed mid-rewrite";
    std::string editedFurtherOn = oldBytes;
    editedFurtherOn[250 << 10] = '!';
    const struct {
        const char* what;
        std::string file;
        bool torn;
    } cases[] = {
        {"as the kill left it", killed, true},
        {"stopped between two pages", newBytes.substr(0, 25 << 12) + oldBytes.substr(25 << 12), true},
        {"the new bytes whole, not yet cut", newBytes + oldBytes.substr(newBytes.size()), true},
        {"another program's file", "another program's whole edit", false},
        {"the old bytes edited further on", editedFurtherOn, false},
        {"torn, then a line added", killed + "\nadded", false},
    };
    for (const time_t after : {time_t(0), time_t(3600)}) {
        ageStamps(state.path(), after);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(after) + " s after");
            {
                // In place, as the save or another program writes it.
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << c.file;
            }
            const std::string question = tbInterruptedSaveQuestion(path);
            EXPECT_EQ(question.find("may hold only part of what was saved") != std::string::npos, c.torn)
                << question;
            EXPECT_EQ(question.find("changed after that save, perhaps by another program") != std::string::npos,
                      !c.torn)
                << question;
        }
    }
}

// Before the mend a stamp folder that took no more bytes was told as the
// project's own failure, as if the project's disk were full.
TEST(SaveKeptBytes, AStateFolderThatTakesNoMoreIsNamed) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string path = folder.file("empty.tvq");
    folder.write("empty.tvq", "");
    fs::create_hard_link(path, folder.file("other.tvq"));
    // An empty file's copy takes no bytes; only the stamp needs any, and a
    // limit of none refuses them as a full disk would.
    ASSERT_TRUE(tbSaveStamps().isOpen());
    const std::string error = testsupport::inChild(
        [] {
            const rlimit none{0, 0};
            return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &none) == 0;
        },
        [&] {
            std::string error;
            return tbSaveFileAtomically(path, "new", &error) ? "saved" : error;
        });
    EXPECT_EQ(error, "its old bytes could not be kept aside in the editor's own folder " + state.path() +
                         "/tolvane-builder/stamps: File too large");
    EXPECT_EQ(folder.read("empty.tvq"), "");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"empty.tvq", "other.tvq"}));
}

}  // namespace
