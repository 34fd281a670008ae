// The simulator folder the editor works in is its user's own all the way
// down: root, given a shared folder (1777, as /tmp) that holds a user's
// `TolvaneSim` or a folder of hers inside one of root's, works in its own
// documents folder instead and says once which folder, whose, and where.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell/tbAppFolders.h"
#include "tests/support/otherUser.h"
#include "tests/support/scopedEnv.h"
#include "platform/sys/folders.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(OwnSimulatorFolder, AnotherUsersFolderOnTheWayGivesTheUsersOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give folders to another user";
    struct Case {
        const char* what;
        const char* hers;    // under the shared folder: made (a folder) or linked (to root's) as hers
        bool link;           // `hers` is her link to a folder of root's, not her folder
        const char* told;    // the folder told, under the shared folder ("": the shared folder kept)
    };
    const Case cases[] = {
        {"her TolvaneSim", "TolvaneSim", false, "TolvaneSim"},
        {"her Settings in root's TolvaneSim", "TolvaneSim/Settings", false, "TolvaneSim/Settings"},
        {"her Flying sites in root's TolvaneSim", "TolvaneSim/Flying sites", false, "TolvaneSim/Flying sites"},
        {"her link at TolvaneSim", "TolvaneSim", true, "TolvaneSim"},
        {"her link at Projects", "TolvaneSim/Projects", true, "TolvaneSim/Projects"},
        {"the named folder hers", "named", false, "named"},
        {"all root's", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder temp;
        ::chmod(temp.path().c_str(), 0755);
        fs::create_directories(temp.file("root/Documents"));
        fs::create_directories(temp.file("roots"));
        const testsupport::ScopedEnv home{"HOME", temp.file("root")};
        const testsupport::ScopedEnv config{"XDG_CONFIG_HOME", temp.file("root/.config")};
        const testsupport::ScopedEnv documents{"XDG_DOCUMENTS_DIR", std::nullopt};
        const std::string shared = temp.file("shared");
        fs::create_directories(shared + "/named/TolvaneSim/Settings");
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        const std::string named = std::string(c.hers) == "named" ? shared + "/named" : shared;
        fs::create_directories(named + "/TolvaneSim/Settings");
        if (*c.hers) {
            const std::string at = shared + "/" + c.hers;
            if (c.link) {
                fs::remove_all(at);
                ASSERT_EQ(::symlink(temp.file("roots").c_str(), at.c_str()), 0);
                ASSERT_EQ(::lchown(at.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
            } else {
                fs::create_directories(at);
                ASSERT_EQ(::chown(at.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
            }
        }
        const std::string wanted = named + "/TolvaneSim/";
        std::string notice;
        const std::string used = tbOwnSimulatorFolder(wanted, notice);
        if (!*c.told) {
            EXPECT_EQ(used, wanted);
            EXPECT_EQ(notice, "");
            continue;
        }
        const std::string own = temp.file("root/Documents/TolvaneSim");
        EXPECT_EQ(used, own);
        const std::string folder = "\"" + shared + "/" + c.told + "\"";
        EXPECT_NE(notice.find(c.link ? folder + " leads through a link nobody made" : folder + " belongs to nobody"),
                  std::string::npos)
            << notice;
        EXPECT_NE(notice.find("it keeps its settings, log and work in \"" + own + "\" instead"), std::string::npos)
            << notice;
        // Told once.
        EXPECT_EQ(notice.find(folder), notice.rfind(folder)) << notice;
    }
}

// Root's own documents folder is the user's own too: with a user's home
// left in HOME (a start under `sudo -E`) the one under the password
// database's home is taken, never hers.
TEST(OwnSimulatorFolder, UnderAnotherUsersHomeThePasswordHomesDocumentsAreTaken) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give folders to another user";
    const std::string passwordDocuments = sys::passwordDocumentsFolder();
    if (passwordDocuments.empty()) GTEST_SKIP() << "the password database names no home for root";
    testsupport::TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    fs::create_directories(temp.file("her/Documents"));
    ASSERT_EQ(::chown(temp.file("her").c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const std::string shared = temp.file("shared");
    fs::create_directories(shared + "/TolvaneSim");
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown((shared + "/TolvaneSim").c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const testsupport::ScopedEnv home{"HOME", temp.file("her")};
    // Her documents folder named as the shared one.
    const testsupport::ScopedEnv documents{"XDG_DOCUMENTS_DIR", shared};
    std::string notice;
    EXPECT_EQ(tbOwnSimulatorFolder(shared + "/TolvaneSim", notice), passwordDocuments + "/TolvaneSim");
    EXPECT_NE(notice.find("\"" + shared + "/TolvaneSim\" belongs to nobody"), std::string::npos) << notice;
}

}  // namespace
