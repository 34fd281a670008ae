// A save keeps what the user set on the file beyond its bytes: its ACL
// (the group keeps only what its entry gives, the named user keeps access)
// and its extended attributes.
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>

#include "app/shell/tbAtomicSave.h"
#include "tests/support/fileAcl.h"
#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace {

using testsupport::aclOf;
using testsupport::attributeOf;

// Before the mend the new file had no ACL and no attribute, and its group
// bits were the old ACL's mask: the named user lost access, the group
// gained write.
TEST(SaveAttributes, AnAclAndAttributesAreKept) {
    testsupport::TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const std::string path = folder.file("shared.tvq");
    folder.write("shared.tvq", "old");
    ::chmod(path.c_str(), 0640);
    acl_t acl = ::acl_from_text("u::rw-,u:65534:rw-,g::r--,m::rw-,o::---");
    ASSERT_NE(acl, nullptr);
    const int set = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl);
    ::acl_free(acl);
    if (set != 0 || ::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system takes no ACL or user attribute";
    const std::string before = aclOf(path);

    std::string error;
    ASSERT_TRUE(tbSaveFileAtomically(path, "new", &error)) << error;
    EXPECT_EQ(folder.read("shared.tvq"), "new");
    EXPECT_EQ(aclOf(path), before);
    EXPECT_EQ(before, "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::---");
    EXPECT_EQ(attributeOf(path, "user.note"), "kept");
    EXPECT_EQ(testsupport::asNobody([&] {
                  std::string error;
                  return tbSaveFileAtomically(path, "by the named user", &error) ? std::string("saved") : error;
              }),
              "saved");
    EXPECT_EQ(folder.read("shared.tvq"), "by the named user");
    EXPECT_EQ(aclOf(path), before);
    EXPECT_EQ(attributeOf(path, "user.note"), "kept");
}

// Before the mend a new file in a team folder with a default ACL came out
// 0644 with the mask r--: the writer applied the umask, which the kernel
// does not where a default ACL stands, and the group and the named user
// lost write access that a file made there by any other program has.
TEST(SaveAttributes, ANewFileGetsWhatTheFolderGivesANewFile) {
    testsupport::TempFolder folder;
    ::mkdir(folder.file("team").c_str(), 0775);
    acl_t defaults = ::acl_from_text("u::rwx,u:daemon:rwx,g::rwx,m::rwx,o::r-x");
    ASSERT_NE(defaults, nullptr);
    const int set = ::acl_set_file(folder.file("team").c_str(), ACL_TYPE_DEFAULT, defaults);
    ::acl_free(defaults);
    if (set != 0) GTEST_SKIP() << "this file system takes no default ACL";
    ::mkdir(folder.file("plain").c_str(), 0755);
    const mode_t umask = ::umask(022);
    for (const char* name : {"team", "plain"}) {
        SCOPED_TRACE(name);
        const std::string dir = folder.file(name);
        const int made = ::open((dir + "/touched.tvq").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(made, 0);
        ::close(made);
        ASSERT_TRUE(tbSaveFileAtomically(dir + "/saved.tvq", "new project"));
        struct stat touched {}, saved {};
        ASSERT_EQ(::stat((dir + "/touched.tvq").c_str(), &touched), 0);
        ASSERT_EQ(::stat((dir + "/saved.tvq").c_str(), &saved), 0);
        EXPECT_EQ(saved.st_mode & 07777, touched.st_mode & 07777);
        EXPECT_EQ(aclOf(dir + "/saved.tvq"), aclOf(dir + "/touched.tvq"));
    }
    ::umask(umask);
    EXPECT_EQ(aclOf(folder.file("team/saved.tvq")), "u::rw-,u:daemon:rwx,g::rwx,m::rw-,o::r--");
}

}  // namespace
