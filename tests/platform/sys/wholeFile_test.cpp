// A whole file read by its name in an open folder: only a regular file is
// read, a link at the name is told as a link and never followed, nothing
// is waited on, and the cap is held.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/wholeFile.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using Outcome = sys::WholeFileRead::Outcome;

TEST(WholeFileAt, OnlyARegularFileIsReadAndALinkIsNotFollowed) {
    testsupport::TempFolder temp;
    temp.write("site.tvf", "the site");
    fs::create_symlink(temp.file("site.tvf"), temp.file("link"));
    fs::create_directory(temp.file("folder"));
    ASSERT_EQ(::mkfifo(temp.file("pipe").c_str(), 0600), 0);
    const sys::FileDescriptor folder(::open(temp.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    const struct {
        const char* name;
        uint64_t cap;
        Outcome outcome;
        mode_t kind;
        int error;
        const char* bytes;
    } cases[] = {
        {"site.tvf", 8, Outcome::read, S_IFREG, 0, "the site"},
        {"site.tvf", 7, Outcome::tooLarge, 0, 0, ""},
        {"link", 100, Outcome::notAFile, S_IFLNK, 0, ""},
        {"folder", 100, Outcome::notAFile, S_IFDIR, 0, ""},
        {"pipe", 100, Outcome::notAFile, S_IFIFO, 0, ""},
        {"missing", 100, Outcome::failed, 0, ENOENT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes{'x'};
        const sys::WholeFileRead reading = sys::readWholeFileAt(folder.get(), c.name, bytes, c.cap);
        EXPECT_EQ(reading.outcome, c.outcome);
        if (c.outcome == Outcome::notAFile) {
            EXPECT_EQ(reading.kind, c.kind);
        }
        EXPECT_EQ(reading.error, c.error);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
}

// By path: a link is told by what it leads to, one the kernel resolves on
// its own (as /dev/stdin to a pipe) included, and one leading nowhere is
// told apart from no file at all.
TEST(WholeFile, ALinkIsToldByWhatItLeadsTo) {
    testsupport::TempFolder temp;
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    fs::create_symlink("/proc/self/fd/" + std::to_string(held[0]), temp.file("stdin"));
    fs::create_symlink(temp.file("gone"), temp.file("dangling"));
    const struct {
        const char* name;
        Outcome outcome;
        const char* told;
    } cases[] = {
        {"stdin", Outcome::notAFile, " is a named pipe, not a file"},
        {"dangling", Outcome::failed, " is a link that leads nowhere"},
        {"missing", Outcome::failed, ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        const sys::WholeFileRead reading = sys::readWholeFile(temp.file(c.name), bytes, 100);
        EXPECT_EQ(reading.outcome, c.outcome);
        EXPECT_EQ(sys::wholeFileFailure(reading, 100), c.told);
    }
    ::close(held[0]);
    ::close(held[1]);
}

}  // namespace
