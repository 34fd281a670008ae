// A failed save of a file the user asked for is told in one box that says
// the file there is unchanged only when it is.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbErrorBox.h"
#include "app/shell/tbSaveOrTell.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/saveFault.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using Step = testsupport::SaveFault::Step;

// Before the mend the flying site's and the texture's boxes said the file
// there was unchanged whenever one was there, also when a rewrite in place
// failed and its old bytes could not be put back: the file then held the
// new bytes in part, and the box sent the user away from the copy kept.
TEST(SaveOrTell, TheBoxSaysTheFileIsUnchangedOnlyWhenItIs) {
    struct Fault {
        Step step;
        int code;
        int passFirst;
    };
    struct Case {
        const char* what;
        const char* file;         // the file saved to, in the folder
        bool there;               // a file is there before
        bool secondName;          // it has another name: rewritten in place
        std::vector<Fault> faults;
        bool fullDisk;            // from the new bytes' flush on, files take 8 bytes at most
        bool unchanged;           // what the box may claim
    };
    const Case cases[] = {
        {"no file there", "new.tvq", false, false, {{Step::create, ENOSPC, 0}}, false, false},
        {"a new file beside it that cannot be made", "kept.tvq", true, false, {{Step::create, ENOSPC, 0}}, false,
         true},
        // The new bytes are written and their flush fails (the copy's own
        // passes); the old bytes are written back.
        {"a rewrite in place whose old bytes go back", "hard.tvq", true, true, {{Step::sync, EIO, 1}}, false, true},
        // ... and the disk is full before they are all back.
        {"a rewrite in place whose old bytes cannot go back", "hard.tvq", true, true, {{Step::sync, EIO, 1}}, true,
         false},
    };
    const std::string newBytes = "the new project, longer than the old";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder state, folder;
        const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
        const std::string path = folder.file(c.file);
        if (c.there) folder.write(c.file, "the old project");
        if (c.secondName) fs::create_hard_link(path, folder.file("other.tvq"));
        std::vector<std::string> boxes;
        const tbErrorBoxSink previous = tbSetErrorBoxSink(
            [&](const std::string& title, const std::string& text) { boxes.push_back(title + " / " + text); });
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previousLimit{};
        ::getrlimit(RLIMIT_FSIZE, &previousLimit);
        bool saved = true;
        {
            std::vector<std::unique_ptr<testsupport::SaveFault>> faults;
            for (const Fault& f : c.faults)
                faults.push_back(std::make_unique<testsupport::SaveFault>(c.file, f.step, f.code, f.passFirst));
            struct stat file {};
            ::stat(path.c_str(), &file);
            const testsupport::CountedSaveCalls flushes([&](int, int fd) {
                struct stat written {};
                // Once the new bytes are in the file.
                if (c.fullDisk && fd >= 0 && ::fstat(fd, &written) == 0 && written.st_ino == file.st_ino &&
                    size_t(written.st_size) == newBytes.size()) {
                    rlimit full = previousLimit;
                    full.rlim_cur = 8;
                    ::setrlimit(RLIMIT_FSIZE, &full);
                }
            });
            saved = tbSaveOrTell(path, newBytes, "Error saving project",
                                 "The project could not be saved to");
        }
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        std::signal(SIGXFSZ, previousHandler);
        tbSetErrorBoxSink(previous);
        EXPECT_FALSE(saved);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Error saving project / The project could not be saved to " + path + ":\n", 0), 0u)
            << boxes[0];
        const bool claimed = boxes[0].find("\nThe file that was there is unchanged.") != std::string::npos;
        EXPECT_EQ(claimed, c.unchanged) << boxes[0];
        if (c.there && c.unchanged) {
            EXPECT_EQ(folder.read(c.file), "the old project");
        } else if (c.there) {
            EXPECT_NE(folder.read(c.file), "the old project");
            EXPECT_NE(boxes[0].find("its old bytes could not be put back"), std::string::npos) << boxes[0];
        }
    }
}

}  // namespace
