// The one path walk: every link on the way is judged by its owner (links
// another user made, wherever they stand, at the last name, in the folder
// part and along a chain), a loop ends, beneath mode keeps a
// name under its folder, and the walk tells where a name really leads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sys/pathWalk.h"
#include "tests/support/otherUser.h"
#include "tests/support/sharedFolder.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// Root's private folder beside a folder anyone may write, where links are
// made by root or by nobody.
struct SharedFolder : testsupport::SharedFolder {
    void link(const std::string& to, const std::string& name, bool byNobody) const {
        if (byNobody) ASSERT_EQ(linkAsNobody(to, name), "");
        else ASSERT_EQ(::symlink(to.c_str(), file(name).c_str()), 0);
    }
};

TEST(PathWalk, AnotherUsersLinkIsRefusedAtEveryHop) {
    struct Case {
        const char* what;
        const char* path;  // walked, under the folder
    };
    SharedFolder folder;
    // At the last name; in the folder part; second in a chain that starts
    // with root's own link; in the folder part reached through root's link.
    folder.link(folder.file("private/secret.txt"), "shared/last.tvq", true);
    folder.link(folder.file("private"), "shared/proj", true);
    folder.link(folder.file("private/secret.txt"), "shared/later.tvq", true);
    folder.link("later.tvq", "shared/first.tvq", false);
    folder.link("shared/proj", "via", false);
    // Not only in sticky folders: in one anyone may write without the
    // sticky bit, and in root's own folder, where the link was handed to
    // nobody (as a tree that changed hands leaves it).
    fs::create_directories(folder.file("open"));
    ::chmod(folder.file("open").c_str(), 0777);
    folder.link(folder.file("private/secret.txt"), "open/last.tvq", true);
    ASSERT_EQ(::symlink(folder.file("private/secret.txt").c_str(), folder.file("handed.tvq").c_str()), 0);
    ASSERT_EQ(::lchown(folder.file("handed.tvq").c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    const Case cases[] = {
        {"last name", "shared/last.tvq"},
        {"folder part", "shared/proj/secret.txt"},
        {"chain", "shared/first.tvq"},
        {"folder part through a link", "via/secret.txt"},
        {"folder anyone may write, not sticky", "open/last.tvq"},
        {"the follower's own folder", "handed.tvq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, folder.file(c.path));
        EXPECT_EQ(walked.error, EACCES);
        EXPECT_TRUE(walked.foreignLink);
        EXPECT_FALSE(walked.folder.isOpen());
    }
}

// Before the mend a link was followed where its folder's owner had made it
// (the kernel's protected-links rule): her link in her own folder, even
// one inside a folder root owns, led root wherever she pointed it.
TEST(PathWalk, ALinkIsFollowedOnlyWhereItsOwnerIsTheFollowerOrRoot) {
    constexpr uid_t kRoot = 0, kNobody = testsupport::kNobody, kThird = 4242;
    struct Case {
        const char* what;
        uid_t follower;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"root's own link", kRoot, kRoot, 0755, kRoot, true},
        {"her link in her own folder", kRoot, kNobody, 0755, kNobody, false},
        {"her link in her own folder anyone may write", kRoot, kNobody, 01777, kNobody, false},
        {"her link in root's sticky folder", kRoot, kRoot, 01777, kNobody, false},
        {"her link in root's folder anyone may write, not sticky", kRoot, kRoot, 0777, kNobody, false},
        {"her link in root's own folder", kRoot, kRoot, 0755, kNobody, false},
        {"a user's own link", kNobody, kNobody, 0755, kNobody, true},
        {"a user's own link in root's sticky folder", kNobody, kRoot, 01777, kNobody, true},
        {"root's link in the user's folder", kNobody, kNobody, 0755, kRoot, true},
        {"root's link in root's folder", kNobody, kRoot, 0755, kRoot, true},
        {"a third user's link in that user's own folder", kNobody, kThird, 0755, kThird, false},
        {"a third user's link in the user's own folder", kNobody, kNobody, 0755, kThird, false},
    };
    testsupport::TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    folder.write("target.txt", "root's");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = folder.file("in" + std::to_string(n++));
        ASSERT_TRUE(fs::create_directory(in));
        const std::string link = in + "/link.txt";
        ASSERT_EQ(::symlink(folder.file("target.txt").c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(in.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(in.c_str(), c.folderMode), 0);
        const auto walk = [&] {
            const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, link);
            if (walked.error == 0 && walked.exists && walked.name == "target.txt") return std::string("followed");
            if (walked.error == EACCES && walked.foreignLink && walked.path == link) return std::string("refused");
            return "error " + std::to_string(walked.error);
        };
        EXPECT_EQ(c.follower == kRoot ? walk() : testsupport::asNobody(walk), c.followed ? "followed" : "refused");
    }
}

TEST(PathWalk, OwnLinksLeadWhereTheyPoint) {
    SharedFolder folder;
    folder.link(folder.file("private"), "shared/proj", false);
    folder.link("../private/missing.tvq", "shared/dangling.tvq", false);
    {
        const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, folder.file("shared/proj/secret.txt"));
        ASSERT_EQ(walked.error, 0);
        EXPECT_TRUE(walked.throughLink);
        EXPECT_TRUE(walked.exists);
        EXPECT_EQ(walked.name, "secret.txt");
        EXPECT_EQ(walked.path, fs::canonical(folder.file("private/secret.txt")).string());
    }
    const sys::WalkedPath dangling = sys::walkPath(AT_FDCWD, folder.file("shared/dangling.tvq"));
    ASSERT_EQ(dangling.error, 0);
    EXPECT_FALSE(dangling.exists);
    EXPECT_EQ(dangling.path, fs::canonical(folder.file("private")).string() + "/missing.tvq");
    // The last link itself, when it is not to be followed.
    const sys::WalkedPath itself =
        sys::walkPath(AT_FDCWD, folder.file("shared/dangling.tvq"), {.beneath = false, .followLast = false});
    ASSERT_EQ(itself.error, 0);
    EXPECT_TRUE(S_ISLNK(itself.status.st_mode));
}

TEST(PathWalk, LoopsAndFoldersEndTheWalk) {
    testsupport::TempFolder folder;
    fs::create_symlink("b", folder.file("a"));
    fs::create_symlink("a", folder.file("b"));
    folder.write("plain", "x");
    EXPECT_EQ(sys::walkPath(AT_FDCWD, folder.file("a")).error, ELOOP);
    EXPECT_EQ(sys::walkPath(AT_FDCWD, folder.file("plain/x")).error, ENOTDIR);
    EXPECT_EQ(sys::walkPath(AT_FDCWD, folder.file("missing/x")).error, ENOENT);
    EXPECT_EQ(sys::walkPath(AT_FDCWD, folder.path() + "/").error, EISDIR);
    EXPECT_EQ(sys::walkPath(AT_FDCWD, folder.file("..")).error, EISDIR);
    // A chain of 40 links is followed; one more is a loop.
    folder.write("end", "x");
    std::string to = "end";
    for (int i = 0; i < sys::kMaxLinksFollowed; ++i) {
        fs::create_symlink(to, folder.file("l" + std::to_string(i)));
        to = "l" + std::to_string(i);
    }
    EXPECT_EQ(sys::walkPath(AT_FDCWD, folder.file(to)).error, 0);
    fs::create_symlink(to, folder.file("one-more"));
    EXPECT_EQ(sys::walkPath(AT_FDCWD, folder.file("one-more")).error, ELOOP);
}

TEST(PathWalk, BeneathNoNameLeadsOut) {
    testsupport::TempFolder folder;
    fs::create_directories(folder.file("site/pages"));
    folder.write("outside.txt", "x");
    folder.write("site/pages/in.txt", "in");
    fs::create_symlink("../outside.txt", folder.file("site/up"));
    fs::create_symlink(folder.file("outside.txt"), folder.file("site/absolute"));
    fs::create_symlink("pages/in.txt", folder.file("site/inside"));
    const sys::FileDescriptor site(::open(folder.file("site").c_str(), O_PATH | O_DIRECTORY));
    struct Case {
        const char* name;
        int withLinks;     // errno of openBeneath following links (0: opened)
        int withoutLinks;  // errno with no link followed
    };
    const Case cases[] = {
        {"pages/in.txt", 0, 0},        {"pages/../pages/in.txt", 0, 0}, {"inside", 0, ELOOP},
        {"../outside.txt", EXDEV, EXDEV}, {"up", EXDEV, ELOOP},          {"absolute", EXDEV, ELOOP},
        {"/etc/passwd", EXDEV, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool links : {true, false}) {
            errno = 0;
            const sys::FileDescriptor fd(sys::openBeneath(site.get(), c.name, O_RDONLY, 0, links));
            EXPECT_EQ(fd.isOpen() ? 0 : errno, links ? c.withLinks : c.withoutLinks) << "links " << links;
        }
        EXPECT_EQ(sys::walkPath(site.get(), c.name, {.beneath = true}).error, c.withLinks);
    }
}

}  // namespace
