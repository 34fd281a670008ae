// Saves and copies through a temporary file: a write that fails at any step
// keeps the file that was there byte for byte and leaves nothing behind,
// and the temporaries of a save that was killed go with the next save.
#include "app/shell/tbAtomicSave.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that no process has any more.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Before the mend a copy emptied its target first and deleted it when the
// copy failed, so a full disk lost the file that was there.
TEST(AtomicSave, AFailureAtAnyStepKeepsTheOldFileAndLeavesNothing) {
    struct Case {
        tbSaveFault::Step step;
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {tbSaveFault::Step::create, EACCES, "a new file could not be made beside it: Permission denied"},
        {tbSaveFault::Step::write, ENOSPC, "it could not be written: No space left on device"},
        {tbSaveFault::Step::replace, EPERM, "the new file could not take the old one's place: Operation not permitted"},
    };
    testsupport::TempFolder folder;
    folder.write("source.wav", "RIFF the new sound, longer than the old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        folder.write("saved.txt", "the old text");
        folder.write("copied.wav", "RIFF the old sound");
        std::string saveError, copyError;
        {
            tbSaveFault fault("", c.step, c.code);
            EXPECT_FALSE(tbSaveFileAtomically(folder.file("saved.txt"), "the new text", &saveError));
            EXPECT_FALSE(tbCopyFileAtomically(folder.file("source.wav"), folder.file("copied.wav"), &copyError));
        }
        EXPECT_EQ(saveError, c.reason);
        EXPECT_EQ(copyError, c.reason);
        EXPECT_EQ(folder.read("saved.txt"), "the old text");
        EXPECT_EQ(folder.read("copied.wav"), "RIFF the old sound");
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"copied.wav", "saved.txt", "source.wav"}));
    }
    // A fault names the files it hits by their ending; the others are written.
    {
        tbSaveFault fault(".wav", tbSaveFault::Step::write, ENOSPC);
        EXPECT_TRUE(tbSaveFileAtomically(folder.file("saved.txt"), "the new text"));
        EXPECT_FALSE(tbCopyFileAtomically(folder.file("source.wav"), folder.file("copied.wav")));
    }
    EXPECT_EQ(folder.read("saved.txt"), "the new text");
    EXPECT_TRUE(tbCopyFileAtomically(folder.file("source.wav"), folder.file("copied.wav")));
    EXPECT_EQ(folder.read("copied.wav"), "RIFF the new sound, longer than the old");

    std::string error;
    EXPECT_FALSE(tbCopyFileAtomically(folder.file("nowhere.wav"), folder.file("copied.wav"), &error));
    EXPECT_NE(error.find("nowhere.wav could not be opened: No such file or directory"), std::string::npos) << error;
    EXPECT_EQ(folder.read("copied.wav"), "RIFF the new sound, longer than the old");
}

// Before the mend a save killed half-way left "<target>.tmp<pid>", up to the
// project's size, for good.
TEST(AtomicSave, TheNextSaveRemovesTemporariesWhoseProcessIsGone) {
    testsupport::TempFolder folder;
    const std::string gone = "project.tvp.tmp" + std::to_string(goneProcess());
    const std::string running = "project.tvp.tmp1";  // init: that save may still be going on
    for (const std::string& name : {gone, running, std::string("other.tvp.tmp99999999"),
                                    std::string("project.tvp.tmpnotanumber")})
        folder.write(name, "half a project");
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("project.tvp"), "the project"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"other.tvp.tmp99999999", "project.tvp",
                                                                "project.tvp.tmp1", "project.tvp.tmpnotanumber"}));
}

}  // namespace
