// A file opened by name for writing: only a regular file is written, found
// by the one path walk (another user's link is never followed), nothing is
// waited on, and nothing is made where a link leads nowhere.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/sys/fileForWriting.h"
#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// Both a file that already holds text and a missing one go through the same open; each must come
// back open, emptied so that only "new" remains after the write, and marked close-on-exec.
TEST(FileForWriting, ARegularFileIsEmptiedAndAMissingOneMade) {
    testsupport::TempFolder temp;
    temp.write("log.txt", "the last start's lines");
    // Setting the mask to 022 fixes the mode the made file gets, so the 0644 check below holds
    // whatever mask the runner had; the old mask is put back at the end.
    const mode_t mask = ::umask(022);
    for (const char* name : {"log.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        const sys::FileForWriting opened = sys::openFileForWriting(temp.file(name));
        ASSERT_TRUE(opened.file) << sys::fileForWritingFailure(opened);
        ASSERT_EQ(::write(opened.file.get(), "new", 3), 3);
        EXPECT_EQ(temp.read(name), "new");
        EXPECT_NE(::fcntl(opened.file.get(), F_GETFD) & FD_CLOEXEC, 0);
    }
    EXPECT_EQ(fs::status(temp.file("new.txt")).permissions(), fs::perms(0644));
    ::umask(mask);
}

TEST(FileForWriting, AnythingElseIsRefusedUnopenedAndNothingIsMade) {
    testsupport::TempFolder temp;
    ::chmod(temp.path().c_str(), 0777);
    // The secret file belongs to the test's own user and is the target of the link planted below;
    // its text must be unchanged at the end.
    temp.write("secret.txt", "root's own");
    ASSERT_EQ(::mkfifo(temp.file("pipe").c_str(), 0600), 0);
    fs::create_directory(temp.file("folder"));
    fs::create_symlink(temp.file("pipe"), temp.file("pipe link"));
    fs::create_symlink(temp.file("gone.txt"), temp.file("dangling"));
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    // This link leads through /proc to the pipe's write end, so following it reaches a pipe, which
    // must be refused as a named pipe.
    fs::create_symlink("/proc/self/fd/" + std::to_string(held[1]), temp.file("stdout link"));
    const std::string secret = temp.file("secret.txt"), planted = temp.file("planted");
    // The lambda runs as user "nobody"; an empty string back means the link was made by that other
    // user.
    ASSERT_EQ(testsupport::asNobody([&] { return ::symlink(secret.c_str(), planted.c_str()) == 0 ? "" : "no link"; }),
              "");
    const struct {
        const char* name;
        std::string told;
    } cases[] = {
        {"pipe", " is a named pipe, not a file"},
        {"folder", " is a folder, not a file"},
        {"pipe link", " is a named pipe, not a file"},
        {"stdout link", " is a named pipe, not a file"},
        {"dangling", " is a link that leads nowhere"},
        {"planted", " is reached through the link " + planted + ", which user \"nobody\" made and which leads to " +
                        secret + "; a link another user made is not followed"},
    };
    // Each case must come back with no file and exactly its told text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sys::FileForWriting opened = sys::openFileForWriting(temp.file(c.name));
        EXPECT_FALSE(opened.file);
        EXPECT_EQ(sys::fileForWritingFailure(opened), c.told);
    }
    // Refusing the dangling link must not have created the file it points at.
    EXPECT_FALSE(fs::exists(temp.file("gone.txt")));
    EXPECT_EQ(temp.read("secret.txt"), "root's own");
    ::close(held[0]);
    ::close(held[1]);
}

}  // namespace
