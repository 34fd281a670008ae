// The folder only this user may enter: which one a start gets, whatever the
// environment names, and that one another user made or opened is never it.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/privateFolder.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace {

constexpr uid_t kNobody = 65534;

// A folder made with `mode` (the umask left out).
std::string folder(const std::string& path, mode_t mode) {
    std::filesystem::create_directories(path);
    chmod(path.c_str(), mode);
    return path;
}

// Gives `user` every right on `path` by an access ACL, written as the
// kernel reads it (system.posix_acl_access, version 2): the mode's group
// bits then show the ACL's mask.
bool letUserIn(const std::string& path, uid_t user) {
    struct Entry {
        uint16_t tag, permissions;
        uint32_t id;
    };
    constexpr uint32_t kAnyone = 0xffffffff;
    struct {
        uint32_t version = 2;
        Entry entries[5];
    } acl{2, {{0x01, 7, kAnyone}, {0x02, 7, user}, {0x04, 0, kAnyone}, {0x10, 7, kAnyone}, {0x20, 0, kAnyone}}};
    return setxattr(path.c_str(), "system.posix_acl_access", &acl, sizeof acl, 0) == 0;
}

enum class Runtime { own, ownOpenToOthers, ownWithAclForNobody, nobodys, linkToOwn, relative, unset };
enum class OwnFolder { missing, made, nobodys, linkToOwn, ownOpenToOthers };
enum class Got { runtimeFolder, ownFolder, none };

TEST(PrivateFolder, IsTheRuntimeFolderOnlyWhenNobodyElseMayEnterItElseOneOfOurOwn) {
    const struct {
        const char* situation;
        Runtime runtime;
        OwnFolder own;
        Got got;
    } cases[] = {
        {"a runtime folder of our own", Runtime::own, OwnFolder::missing, Got::runtimeFolder},
        {"a runtime folder others may enter", Runtime::ownOpenToOthers, OwnFolder::missing, Got::ownFolder},
        {"a runtime folder an ACL opens to nobody", Runtime::ownWithAclForNobody, OwnFolder::missing, Got::ownFolder},
        {"another user's runtime folder (sudo kept it)", Runtime::nobodys, OwnFolder::missing, Got::ownFolder},
        {"a runtime folder that is a link", Runtime::linkToOwn, OwnFolder::missing, Got::ownFolder},
        {"a relative runtime folder", Runtime::relative, OwnFolder::missing, Got::ownFolder},
        {"no runtime folder, our own folder there", Runtime::unset, OwnFolder::made, Got::ownFolder},
        {"no runtime folder, our own folder made by another user", Runtime::unset, OwnFolder::nobodys, Got::none},
        {"no runtime folder, our own folder a link", Runtime::unset, OwnFolder::linkToOwn, Got::none},
        {"no runtime folder, our own folder open to others", Runtime::unset, OwnFolder::ownOpenToOthers, Got::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testsupport::TempFolder scratch;
        chmod(scratch.path().c_str(), 0755);
        const std::string elsewhere = folder(scratch.file("elsewhere"), 0700);
        std::optional<std::string> runtime;
        switch (c.runtime) {
            case Runtime::own: runtime = folder(scratch.file("runtime"), 0700); break;
            case Runtime::ownOpenToOthers: runtime = folder(scratch.file("runtime"), 0711); break;
            case Runtime::ownWithAclForNobody:
                runtime = folder(scratch.file("runtime"), 0700);
                ASSERT_TRUE(letUserIn(*runtime, kNobody)) << "the file system takes no ACL";
                break;
            case Runtime::nobodys:
                runtime = folder(scratch.file("runtime"), 0700);
                ASSERT_EQ(chown(runtime->c_str(), kNobody, kNobody), 0);
                break;
            case Runtime::linkToOwn:
                runtime = scratch.file("runtime");
                std::filesystem::create_directory_symlink(elsewhere, *runtime);
                break;
            case Runtime::relative: runtime = "runtime"; break;
            case Runtime::unset: break;
        }
        // The cache home is missing: it is made on the way.
        const std::string cache = scratch.file("cache");
        const std::string ownPrefix = cache + "/guard-test-";
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        const std::string own = ownPrefix + host;
        switch (c.own) {
            case OwnFolder::missing: break;
            case OwnFolder::made: folder(own, 0700); break;
            case OwnFolder::nobodys:
                folder(own, 0700);
                ASSERT_EQ(chown(own.c_str(), kNobody, kNobody), 0);
                break;
            case OwnFolder::linkToOwn:
                folder(cache, 0700);
                std::filesystem::create_directory_symlink(elsewhere, own);
                break;
            case OwnFolder::ownOpenToOthers: folder(own, 0755); break;
        }
        testsupport::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime);
        testsupport::ScopedEnv cacheEnv("XDG_CACHE_HOME", cache);

        const sys::PrivateFolder got("guard-test");
        switch (c.got) {
            case Got::runtimeFolder:
                EXPECT_TRUE(got.isOpen());
                EXPECT_EQ(got.path(), *runtime);
                break;
            case Got::ownFolder: {
                ASSERT_TRUE(got.isOpen());
                EXPECT_EQ(got.path(), own);
                struct stat status {};
                ASSERT_EQ(lstat(own.c_str(), &status), 0);
                EXPECT_TRUE(S_ISDIR(status.st_mode));
                EXPECT_EQ(status.st_mode & 0777, 0700u);
                EXPECT_EQ(status.st_uid, geteuid());
                break;
            }
            case Got::none: EXPECT_FALSE(got.isOpen()) << got.path(); break;
        }
    }
}

}  // namespace
