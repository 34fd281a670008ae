// A file rewritten in place (it has other hard links) is safe from a second
// writer, which waits for the first to end, and from a crash: the old bytes
// are kept aside under a known name until the new are whole, and a rewrite
// killed at any step leaves the file whole or its old bytes kept and told
// by the next save, one copy per file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbSaveCalls.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/lockAttempts.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

using CountedCalls = testsupport::CountedSaveCalls;

std::string text(const char* piece, size_t size) {
    std::string out;
    while (out.size() < size) out += piece;
    out.resize(size);
    return out;
}

bool sameFile(int fd, const std::string& path) {
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino;
}

// Before the mend two saves at once of a hard-linked file could leave one
// text's start with the other's end (and NUL bytes), and both said saved.
TEST(SaveInPlace, TwoSavesAtOnceLeaveTheFileWhole) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("hard.tvq");
    folder.write("hard.tvq", "old");
    fs::create_hard_link(path, folder.file("other.tvq"));
    const std::string longer = text("LONGER PROJECT ", 4 << 20), shorter = text("SHORT ", 1 << 20);
    int paused[2], resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    // The first save stops halfway through its rewrite until told to go on.
    const pid_t first = ::fork();
    if (first == 0) {
        bool told = false;
        CountedCalls calls([&](int, int fd) {
            if (told || fd < 0 || !sameFile(fd, path) || ::lseek(fd, 0, SEEK_CUR) < (1 << 20)) return;
            told = true;
            char go;
            if (::write(paused[1], "p", 1) != 1 || ::read(resume[0], &go, 1) != 1) ::_exit(3);
        });
        ::_exit(tbSaveFileAtomically(path, longer) ? 0 : 1);
    }
    char seen;
    ASSERT_EQ(::read(paused[0], &seen, 1), 1);
    // The second starts while the first is halfway, and the first is told
    // to go on once the second has met its lock.
    testsupport::LockAttempts second(path, [&] { return tbSaveFileAtomically(path, shorter) ? 0 : 1; });
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(second.waitUntilMet()) << "the second save never waited for the first";
    ASSERT_EQ(::write(resume[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    second.resume();
    EXPECT_EQ(second.exitStatus(), 0);
    const std::string now = folder.read("hard.tvq");
    EXPECT_TRUE(now == longer || now == shorter) << "mixed: " << now.size() << " bytes, starting " << now.substr(0, 20);
    EXPECT_TRUE(now == shorter) << "the second save waited for the first";
    EXPECT_TRUE(folder.read("other.tvq") == now);
    for (int fd : {paused[0], paused[1], resume[0], resume[1]}) ::close(fd);
}

// Before the mend a rewrite killed halfway left new bytes on old under both
// names, and the old bytes in a hidden file nothing mentioned or removed;
// then the next save refused until the user moved that file away in a
// shell. Now the copy is found by its stamp, the save meets it as a step
// the program asks about, and the program puts the earlier bytes back.
TEST(SaveInPlace, ARewriteKilledAtAnyStepLeavesTheOldBytesFoundAndTold) {
    testsupport::TempFolder state, folder;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    const std::string path = folder.file("hard.tvq");
    const std::string oldBytes = text("OLD PROJECT ", 300 << 10), newBytes = text("NEW PROJECT ", 200 << 10);
    folder.write("hard.tvq", oldBytes);
    fs::create_hard_link(path, folder.file("other.tvq"));
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder.path())) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    };
    int killedAt = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        const pid_t child = ::fork();
        if (child == 0) {
            CountedCalls calls(testsupport::killAtCall(step));
            ::_exit(tbSaveFileAtomically(path, newBytes) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = folder.read("hard.tvq");
        EXPECT_TRUE(folder.read("other.tvq") == now);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(now == newBytes);
            EXPECT_EQ(names(), (std::vector<std::string>{"hard.tvq", "other.tvq"}));
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        killedAt = step;
        const std::string kept = tbInterruptedSaveCopy(path);
        if (!kept.empty()) {
            // The old bytes are whole beside it, the next save says where,
            // and the program puts them back.
            EXPECT_EQ(fs::path(kept).parent_path(), fs::path(folder.path()));
            EXPECT_TRUE(folder.read(fs::path(kept).filename()) == oldBytes);
            std::string error;
            const tbSaveFailureWatch watch;
            EXPECT_FALSE(tbSaveFileAtomically(path, newBytes, &error));
            EXPECT_NE(error.find("kept in " + kept), std::string::npos) << error;
            ASSERT_TRUE(watch.first().has_value());
            EXPECT_EQ(watch.first()->step, tbSaveStep::interrupted);
            EXPECT_TRUE(folder.read("hard.tvq") == now) << "the told save changed nothing";
            // What the file held is kept beside it, so that answer too can be undone.
            std::string replaced;
            ASSERT_TRUE(tbPutEarlierBytesBack(path, &error, &replaced)) << error;
            EXPECT_TRUE(folder.read("hard.tvq") == oldBytes);
            EXPECT_FALSE(fs::exists(kept));
            EXPECT_EQ(replaced, folder.file("hard (replaced).tvq"));
            EXPECT_TRUE(folder.read("hard (replaced).tvq") == now);
            fs::remove(replaced);
        } else {
            EXPECT_TRUE(now == oldBytes || now == newBytes) << "step " << step << ": mixed and nothing kept";
        }
        // The next save ends what was left, and leaves nothing beside it.
        std::string error;
        ASSERT_TRUE(tbSaveFileAtomically(path, oldBytes, &error)) << error;
        EXPECT_EQ(names(), (std::vector<std::string>{"hard.tvq", "other.tvq"}));
        EXPECT_TRUE(folder.read("other.tvq") == oldBytes);
    }
    EXPECT_GT(killedAt, 8) << "every step of the rewrite was tried";
}

// Before the mend a rewrite in place said OK when another program put
// another file at the name while it wrote: the new bytes went only to the
// file's other name, and the one at the name held none of them. Then it
// said so, but not where those bytes were, and the box added that the file
// there was unchanged, also when the file that took them had no name left.
TEST(SaveInPlace, ANameReplacedDuringTheRewriteSaysWhereTheBytesAre) {
    struct Case {
        const char* what;
        const char* movedTo;   // the other program first moves the file here ("": removes that name)
        bool otherNameGoes;    // and removes the file's other name
        const char* where;     // what the error says of the file that took the bytes
    };
    const Case cases[] = {
        {"its other name is in the folder", "", false, "also named {}/other.tvq"},
        {"it was moved", "moved.tvq", false, "now at {}/moved.tvq"},
        {"it has no name left", "", true,
         "which now has no other name, so nothing but this save could reach them: save again to put them at the "
         "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder state, folder;
        const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
        const std::string path = folder.file("hard.tvq");
        folder.write("hard.tvq", "the old project");
        fs::create_hard_link(path, folder.file("other.tvq"));
        struct stat old {};
        ASSERT_EQ(::stat(path.c_str(), &old), 0);
        folder.write("theirs.tvq", "another program's file");
        // At the file's own flush, the other program puts its file at the name.
        CountedCalls calls([&](int, int fd) {
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_ino != old.st_ino || !fs::exists(folder.file("theirs.tvq")))
                return;
            if (*c.movedTo) fs::rename(path, folder.file(c.movedTo));
            if (c.otherNameGoes) fs::remove(folder.file("other.tvq"));
            fs::rename(folder.file("theirs.tvq"), path);
        });
        std::string error;
        const tbSaveFailureWatch watch;
        EXPECT_FALSE(tbSaveFileAtomically(path, "the new project", &error));
        std::string where = c.where;
        if (const size_t at = where.find("{}"); at != std::string::npos) where.replace(at, 2, folder.path());
        EXPECT_EQ(error,
                  "another program put another file at its name while it was written; the new bytes are in the file "
                  "that was at the name before, " + where + ", not in the one there now");
        ASSERT_TRUE(watch.first().has_value());
        EXPECT_FALSE(watch.first()->unchanged);
        EXPECT_EQ(folder.read("hard.tvq"), "another program's file");
        if (!c.otherNameGoes) {
            EXPECT_EQ(folder.read(*c.movedTo ? c.movedTo : "other.tvq"), "the new project");
        }
        EXPECT_EQ(tbInterruptedSaveCopy(path), "");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {"hard.tvq"};
        if (*c.movedTo) expected.push_back(c.movedTo);
        if (!c.otherNameGoes) expected.push_back("other.tvq");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

}  // namespace
