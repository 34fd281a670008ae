// Finding a folder again by its identity beneath another: within the
// look's bounds, never through a link, only through folders the user may
// read, and past a folder already looked through.
#include "platform/sys/folderSearch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// Fails the test when `path` cannot be statted, but still returns the zero-filled status, so
// `finds` then seeks inode 0.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// Whether the look beneath `top` finds the folder at `sought`, within
// `folders` and `deepest`, passing by the folder at `passBy` (when given).
bool finds(const std::string& top, const std::string& sought, size_t folders, int deepest,
           const std::string& passBy = "") {
    // The sought folder is named only by its device and inode, so a moved or renamed folder is
    // still the same target.
    const struct stat status = statusOf(sought);
    // `entriesLeft` is set high so that only `foldersLeft` and `deepest` limit these cases;
    // "deep/1/2/3/4/5/6" lies seven levels beneath `top`, so `deepest` 7 reaches it and 6 does
    // not.
    sys::FolderSearch search{.device = status.st_dev, .inode = status.st_ino, .foldersLeft = folders,
                             .entriesLeft = 100000, .deepest = deepest};
    const sys::FileDescriptor topFolder(::open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // Without `passBy` the search gets inode 0; otherwise it gets only that folder's inode.
    const sys::FileDescriptor found =
        sys::findFolderBeneath(topFolder.get(), search, passBy.empty() ? 0 : statusOf(passBy).st_ino);
    // The returned descriptor is statted through /proc/self/fd, so opening the wrong folder counts
    // as not found, the same as returning no descriptor.
    return found && statusOf("/proc/self/fd/" + std::to_string(found.get())).st_ino == status.st_ino;
}

TEST(FolderSearch, AFolderIsFoundByItsIdentityWithinTheBoundsAndNeverThroughALink) {
    testsupport::TempFolder tree, outside;
    const std::string top = tree.path();
    fs::create_directories(top + "/project/renamed/moved");
    fs::create_directories(top + "/deep/1/2/3/4/5/6");
    for (int i = 0; i < 30; ++i) fs::create_directories(top + "/wide/" + std::to_string(i));
    tree.write("wide/a file", "");
    fs::create_directories(outside.file("linked/inner"));
    // The outside folders are reachable from `top` only through this link, so the last two cases
    // show that no link is followed.
    fs::create_directory_symlink(outside.file("linked"), top + "/link");
    const struct {
        const char* what;
        std::string sought;
        size_t folders;
        int deepest;
        std::string passBy;
        bool found;
    } cases[] = {
        {"two levels down", top + "/project/renamed/moved", 100, 6, "", true},
        {"the top itself", top, 1, 0, "", true},
        {"at the deepest", top + "/deep/1/2/3/4/5/6", 100, 7, "", true},
        {"deeper than that", top + "/deep/1/2/3/4/5/6", 100, 6, "", false},
        {"after more folders than it may open", top + "/project/renamed/moved", 20, 6, "", false},
        {"beneath the folder passed by", top + "/project/renamed/moved", 100, 6, top + "/project", false},
        {"only through a link", outside.file("linked/inner"), 100, 6, "", false},
        {"the link's own folder", outside.file("linked"), 100, 6, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(finds(top, c.sought, c.folders, c.deepest, c.passBy), c.found);
    }
}

TEST(FolderSearch, AFolderTheUserMayNotReadIsNotLookedThrough) {
    testsupport::TempFolder tree;
    const std::string top = tree.path(), sought = top + "/closed/project";
    fs::create_directories(sought);
    ::chmod(top.c_str(), 0755);
    ::chmod(sought.c_str(), 0755);
    // Entered, but not listed, by others.
    ::chmod((top + "/closed").c_str(), 0711);
    // The user who made the tree may list every folder in it, so the search finds the folder.
    EXPECT_TRUE(finds(top, sought, 100, 6));
    // Under `asNobody`, "closed" with mode 0711 can be entered but not listed, so the search
    // cannot see "project" inside it.
    EXPECT_EQ(testsupport::asNobody([&] { return finds(top, sought, 100, 6) ? "found" : "not found"; }),
              "not found");
    ::chmod((top + "/closed").c_str(), 0755);
    // With "closed" at 0755 the same user finds it, so the earlier refusal came only from the
    // missing read right.
    EXPECT_EQ(testsupport::asNobody([&] { return finds(top, sought, 100, 6) ? "found" : "not found"; }), "found");
}

}  // namespace
