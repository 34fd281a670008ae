// A save reaches the file a link leads to only through the kernel, and
// never through another user's link in a folder shared by all: whatever
// fs.protected_symlinks says on the machine, nothing outside that folder
// changes. The file browser's replace question counts a link as there and
// names the file that would change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbSaveTarget.h"
#include "tests/support/otherUser.h"
#include "tests/support/sharedFolder.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::SharedFolder;

TEST(SaveLinks, AnotherUsersLinkInASharedFolderChangesNothingOutsideIt) {
    SharedFolder folder;
    // Sticky or not: a folder anyone may write without the sticky bit was
    // trusted before, and a link nobody left there overwrote root's file.
    fs::create_directories(folder.file("open"));
    ::chmod(folder.file("open").c_str(), 0777);
    ASSERT_EQ(folder.linkAsNobody(folder.file("private/secret.txt"), "shared/victim.tvq"), "");
    ASSERT_EQ(folder.linkAsNobody(folder.file("private/planted.tvq"), "shared/new.tvq"), "");
    ASSERT_EQ(folder.linkAsNobody(folder.file("private/secret.txt"), "open/victim.tvq"), "");
    for (const char* name : {"shared/victim.tvq", "shared/new.tvq", "open/victim.tvq"}) {
        SCOPED_TRACE(name);
        std::string error;
        const tbSaveFailureWatch watch;
        EXPECT_FALSE(tbSaveFileAtomically(folder.file(name), "the project", &error));
        EXPECT_EQ(error, "it is reached through a link that another user made, which is not followed");
        ASSERT_TRUE(watch.first().has_value());
        EXPECT_EQ(watch.first()->step, tbSaveStep::open);
        EXPECT_TRUE(fs::is_symlink(folder.file(name)));
    }
    EXPECT_EQ(folder.read("private/secret.txt"), "root's secret");
    EXPECT_FALSE(fs::exists(folder.file("private/planted.tvq")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("private")), fs::directory_iterator()), 1);
}

// Before the mend only the last name was judged: root's own link leading
// to a link nobody made later in the same shared folder, or nobody's link
// to a folder in the folder part, made the save replace root's file
// elsewhere; and the question named only the path typed.
TEST(SaveLinks, AnotherUsersLinkAnywhereOnTheWayChangesNothing) {
    SharedFolder folder;
    folder.write("private/secret5.tvq", "root's secret");
    folder.write("private/secret7.tvq", "root's secret");
    ASSERT_EQ(::symlink("g_later.tvq", folder.file("shared/g_root.tvq").c_str()), 0);
    ASSERT_EQ(folder.linkAsNobody(folder.file("private/secret5.tvq"), "shared/g_later.tvq"), "");
    ASSERT_EQ(folder.linkAsNobody(folder.file("private"), "shared/proj"), "");
    for (const char* name : {"shared/g_root.tvq", "shared/proj/secret7.tvq", "shared/proj/new.tvq"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(tbSaveFileAtomically(folder.file(name), "the project", &error));
        EXPECT_NE(error.find("link that another user made"), std::string::npos) << error;
    }
    EXPECT_EQ(folder.read("private/secret5.tvq"), "root's secret");
    EXPECT_EQ(folder.read("private/secret7.tvq"), "root's secret");
    EXPECT_FALSE(fs::exists(folder.file("private/new.tvq")));
    // Nothing is known to be at a name past another user's link: no
    // question says it "already exists" (before the mend one did); such a
    // link at the name itself is there.
    EXPECT_EQ(tbFileASaveChanges(folder.file("shared/proj/secret7.tvq")), "");
    EXPECT_EQ(tbFileASaveChanges(folder.file("shared/g_later.tvq")), folder.file("shared/g_later.tvq"));
    // Root's own link in the folder part is followed, and the question
    // names the file that really changes.
    ASSERT_EQ(::symlink(folder.file("private").c_str(), folder.file("shared/mine").c_str()), 0);
    EXPECT_EQ(tbFileASaveChanges(folder.file("shared/mine/secret7.tvq")), folder.file("private/secret7.tvq"));
    EXPECT_EQ(tbFileASaveChanges(folder.file("shared/mine/none.tvq")), "");
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("shared/mine/secret7.tvq"), "saved"));
    EXPECT_EQ(folder.read("private/secret7.tvq"), "saved");
}

// The saver's own links are followed, and none another user made, not
// even in her own folder. Before the mend a link was followed where its
// folder's owner had made it (the kernel's rule), so her link in her own
// folder led root's save onto a file of root's.
TEST(SaveLinks, OnlyTheSaversOwnLinksAreFollowed) {
    SharedFolder folder;
    fs::create_directories(folder.file("nobodys"));
    ::chown(folder.file("nobodys").c_str(), testsupport::kNobody, testsupport::kNoGroup);
    ::chmod(folder.file("nobodys").c_str(), 01777);
    struct Case {
        const char* link;
        bool byNobody;
        const char* leadsTo;
    };
    const Case cases[] = {
        {"shared/own.tvq", false, "private/own.tvq"},
        {"nobodys/theirs.tvq", true, "private/theirs.tvq"},
        {"shared/dangling-own.tvq", false, "private/made.tvq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        if (c.byNobody) ASSERT_EQ(folder.linkAsNobody(folder.file(c.leadsTo), c.link), "");
        else ASSERT_EQ(::symlink(folder.file(c.leadsTo).c_str(), folder.file(c.link).c_str()), 0);
        if (std::string(c.link).find("dangling") == std::string::npos) folder.write(c.leadsTo, "old");
        std::string error;
        EXPECT_EQ(tbSaveFileAtomically(folder.file(c.link), "new", &error), !c.byNobody) << error;
        EXPECT_EQ(folder.read(c.leadsTo), c.byNobody ? "old" : "new");
        EXPECT_TRUE(fs::is_symlink(folder.file(c.link)));
    }
}

// The question names the file a link leads to. Before the mend it also
// said "already exists" of a link that leads nowhere, where the save
// replaces nothing.
TEST(SaveLinks, TheFileASaveChangesIsWhatTheLinkLeadsTo) {
    testsupport::TempFolder folder;
    fs::create_directories(folder.file("real"));
    folder.write("real/there.tvq", "x");
    folder.write("plain.tvq", "x");
    fs::create_symlink("real/there.tvq", folder.file("link.tvq"));
    fs::create_symlink("real/missing.tvq", folder.file("dangling.tvq"));
    EXPECT_EQ(tbFileASaveChanges(folder.file("none.tvq")), "");
    EXPECT_EQ(tbFileASaveChanges(folder.file("plain.tvq")), folder.file("plain.tvq"));
    EXPECT_EQ(tbFileASaveChanges(folder.file("link.tvq")), folder.file("real/there.tvq"));
    EXPECT_EQ(tbFileASaveChanges(folder.file("dangling.tvq")), "");
}

}  // namespace
