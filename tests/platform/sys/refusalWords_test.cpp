// The one set of refusal words: for each cause (a named pipe, a device, a
// folder, another user's link, a file too large, no permission) a read by
// name and a look at the name give the same words after the path, and the
// look opens nothing. Writing's words share them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/fileForWriting.h"
#include "platform/sys/wholeFile.h"
#include "tests/support/fileOpens.h"
#include "tests/support/refusalCauses.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kCap = 1 << 20;

// Before the mend another user's link was told as ": Permission denied",
// naming neither the link, nor its owner, nor where it leads.
TEST(RefusalWords, EachCauseIsToldTheSameByAReadAndByALook) {
    testsupport::RefusalCauses causes;
    for (const testsupport::RefusalCause& cause : causes.make("sky.png")) {
        SCOPED_TRACE(cause.what);
        const std::string read = testsupport::toldFor(cause, [](const std::string& path) {
            std::vector<uint8_t> bytes;
            return sys::wholeFileFailure(sys::readWholeFile(path, bytes, kCap), kCap);
        });
        const std::string looked = testsupport::toldFor(
            cause, [](const std::string& path) { return sys::wholeFileFailure(sys::lookAtWholeFile(path, kCap), kCap); });
        EXPECT_EQ(read.rfind(cause.words, 0), 0u) << read;
        EXPECT_EQ(looked, read);
    }
}

TEST(RefusalWords, ATooLargeFileIsToldWithItsKindsCap) {
    testsupport::TempFolder temp;
    temp.write("big.png", std::string(2048, 'x'));
    std::vector<uint8_t> bytes;
    const std::string path = temp.file("big.png");
    EXPECT_EQ(sys::wholeFileFailure(sys::readWholeFile(path, bytes, 1024), 1024),
              " is larger than 1 KiB, the most such a file may hold");
    EXPECT_EQ(sys::wholeFileFailure(sys::lookAtWholeFile(path, 1024), 1024),
              " is larger than 1 KiB, the most such a file may hold");
    EXPECT_EQ(sys::lookAtWholeFile(path, 4096).outcome, sys::WholeFileRead::Outcome::read);
}

// A look is no read: nothing at the names is opened, a device or a pipe
// least of all.
TEST(RefusalWords, ALookOpensNothing) {
    testsupport::RefusalCauses causes;
    testsupport::FileOpens opens(causes.temp.path());
    ASSERT_TRUE(opens.watching());
    const std::vector<testsupport::RefusalCause> made = causes.make("sound.wav");
    causes.temp.write("file.wav", "RIFF");
    opens.take();
    for (const testsupport::RefusalCause& cause : made) {
        if (cause.asNobody) continue;  // root may read it
        SCOPED_TRACE(cause.what);
        EXPECT_NE(sys::lookAtWholeFile(cause.path, kCap).outcome, sys::WholeFileRead::Outcome::read);
    }
    EXPECT_EQ(sys::lookAtWholeFile(causes.temp.file("file.wav"), kCap).outcome, sys::WholeFileRead::Outcome::read);
    EXPECT_TRUE(opens.take().empty());
}

// A write refused at another user's link names it the same way.
TEST(RefusalWords, AWriteThroughAnotherUsersLinkNamesTheLinkItsOwnerAndWhereItLeads) {
    testsupport::RefusalCauses causes;
    for (const testsupport::RefusalCause& cause : causes.make("diag.txt")) {
        if (cause.what != "another user's link") continue;
        const sys::FileForWriting opened = sys::openFileForWriting(cause.path);
        EXPECT_FALSE(opened.file);
        EXPECT_EQ(sys::fileForWritingFailure(opened), cause.words);
    }
    EXPECT_EQ(causes.temp.read("secret.txt"), "root's own");
}

}  // namespace
