// The folders only this user may enter: which ones a start gets, whatever
// the environment names, and that one another user made or opened is never
// among them.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/privateFolder.h"
#include "tests/support/boundedChild.h"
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

enum class Runtime { own, ownOpenToOthers, ownWithAclForNobody, nobodys, linkToOwn, relative, missing };
enum class OwnFolder { missing, made, nobodys, linkToOwn, ownOpenToOthers };
// The places a start gets, each one or not.
struct Got {
    bool runtime, temp, home;
};

// The paths of the folders opened, one after another.
std::string pathsOf(const std::vector<sys::PrivateFolder>& folders) {
    std::string paths;
    for (const sys::PrivateFolder& folder : folders) paths += folder.path() + "\n";
    return paths;
}

TEST(PrivateFolder, AreThePlacesNobodyElseMayEnterEachOfOurOwn) {
    const struct {
        const char* situation;
        Runtime runtime;
        OwnFolder inTemp;
        OwnFolder inHome;
        Got got;
    } cases[] = {
        {"a runtime folder of our own", Runtime::own, OwnFolder::missing, OwnFolder::missing, {true, true, true}},
        {"a runtime folder others may enter", Runtime::ownOpenToOthers, OwnFolder::missing, OwnFolder::missing,
         {false, true, true}},
        {"a runtime folder an ACL opens to nobody", Runtime::ownWithAclForNobody, OwnFolder::missing,
         OwnFolder::missing, {false, true, true}},
        {"another user's runtime folder", Runtime::nobodys, OwnFolder::missing, OwnFolder::missing,
         {false, true, true}},
        {"a runtime folder that is a link", Runtime::linkToOwn, OwnFolder::missing, OwnFolder::missing,
         {false, true, true}},
        {"a relative runtime folder", Runtime::relative, OwnFolder::missing, OwnFolder::missing, {false, true, true}},
        {"no runtime folder, our own folder there", Runtime::missing, OwnFolder::made, OwnFolder::missing,
         {false, true, true}},
        {"no runtime folder, our own folder in the home made by another user", Runtime::missing, OwnFolder::missing,
         OwnFolder::nobodys, {false, true, false}},
        {"no runtime folder, our own folder made by another user", Runtime::missing, OwnFolder::nobodys,
         OwnFolder::missing, {false, false, true}},
        {"no runtime folder, our own folder a link", Runtime::missing, OwnFolder::linkToOwn, OwnFolder::missing,
         {false, false, true}},
        {"no runtime folder, our own folder open to others", Runtime::missing, OwnFolder::ownOpenToOthers,
         OwnFolder::missing, {false, false, true}},
        {"no runtime folder, both our own folders another user's", Runtime::missing, OwnFolder::nobodys,
         OwnFolder::nobodys, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        testsupport::TempFolder scratch;
        chmod(scratch.path().c_str(), 0755);
        const std::string elsewhere = folder(scratch.file("elsewhere"), 0700);
        std::string runtime = scratch.file("runtime");
        switch (c.runtime) {
            case Runtime::own: folder(runtime, 0700); break;
            case Runtime::ownOpenToOthers: folder(runtime, 0711); break;
            case Runtime::ownWithAclForNobody:
                folder(runtime, 0700);
                ASSERT_TRUE(letUserIn(runtime, kNobody)) << "the file system takes no ACL";
                break;
            case Runtime::nobodys:
                folder(runtime, 0700);
                ASSERT_EQ(chown(runtime.c_str(), kNobody, kNobody), 0);
                break;
            case Runtime::linkToOwn: std::filesystem::create_directory_symlink(elsewhere, runtime); break;
            case Runtime::relative: runtime = "runtime"; break;
            case Runtime::missing: break;
        }
        // The home's cache folder is missing: it is made on the way.
        const std::string temp = folder(scratch.file("tmp"), 01777);
        const std::string home = folder(scratch.file("home"), 0700);
        const std::string user = std::to_string(geteuid());
        const std::string inTemp = temp + "/guard-test-" + user;
        const std::string inHome = home + "/.cache/guard-test-" + user + "-machine";
        for (const auto& [path, state] : {std::pair{inTemp, c.inTemp}, std::pair{inHome, c.inHome}}) {
            switch (state) {
                case OwnFolder::missing: break;
                case OwnFolder::made: folder(path, 0700); break;
                case OwnFolder::nobodys:
                    folder(path, 0700);
                    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
                    break;
                case OwnFolder::linkToOwn:
                    folder(std::filesystem::path(path).parent_path(), 0700);
                    std::filesystem::create_directory_symlink(elsewhere, path);
                    break;
                case OwnFolder::ownOpenToOthers: folder(path, 0755); break;
            }
        }

        const std::vector<sys::PrivateFolder> got =
            sys::openPrivateFolders("guard-test", {runtime, temp, home, "machine"});
        std::string expected;
        for (const auto& [path, wanted] : {std::pair{runtime, c.got.runtime}, std::pair{inTemp, c.got.temp},
                                           std::pair{inHome, c.got.home}})
            if (wanted) expected += path + "\n";
        EXPECT_EQ(pathsOf(got), expected);
        for (const auto& [path, made] : {std::pair{inTemp, c.got.temp}, std::pair{inHome, c.got.home}}) {
            if (!made) continue;
            struct stat status {};
            ASSERT_EQ(lstat(path.c_str(), &status), 0);
            EXPECT_TRUE(S_ISDIR(status.st_mode));
            EXPECT_EQ(status.st_mode & 0777, 0700u);
            EXPECT_EQ(status.st_uid, geteuid());
        }
    }
}

// Before the mend a read-only runtime folder left every start unguarded.
// The folder is made read-only by a bind mount in a mount namespace of a
// child's own, so nothing else sees it.
TEST(PrivateFolder, ARuntimeFolderThatCannotBeWrittenIsPassedOver) {
    testsupport::TempFolder scratch;
    const std::string runtime = folder(scratch.file("runtime"), 0700);
    const std::string temp = folder(scratch.file("tmp"), 01777);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string said = "no mount namespace";
        if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            mount(runtime.c_str(), runtime.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
            mount(nullptr, runtime.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
            said = pathsOf(sys::openPrivateFolders("guard-test", {runtime, temp, "", ""}));
        }
        _exit(write(ends[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 1);
    }
    close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (said == "no mount namespace") GTEST_SKIP() << "no mount namespace may be made here";
    EXPECT_EQ(said, temp + "/guard-test-" + std::to_string(geteuid()) + "\n");
}

// Before the mend the home's folder was named by the host name: an editor
// started before the host was renamed and one started after took two
// folders, and ran side by side when the home was the only place.
TEST(PrivateFolder, TheMachineKeepsItsNameWhenTheHostIsRenamed) {
    const std::string machine = sys::PrivateFolderPlaces::ofThisUser().machine;
    EXPECT_FALSE(machine.empty());
    const std::optional<std::string> renamed = testsupport::inBoundedChild([] {
        const std::string name = "renamed-host";
        if (unshare(CLONE_NEWUTS) != 0 || sethostname(name.data(), name.size()) != 0)
            return std::string("no host name of its own");
        return sys::PrivateFolderPlaces::ofThisUser().machine;
    });
    ASSERT_TRUE(renamed.has_value());
    if (*renamed == "no host name of its own") GTEST_SKIP() << "no UTS namespace may be made here";
    EXPECT_EQ(*renamed, machine);
}

// Before the mend the folder came from each start's own variables, so two
// starts of one user could take two folders.
TEST(PrivateFolder, ThePlacesAreTheUsersWhateverTheEnvironmentSays) {
    const sys::PrivateFolderPlaces usual = sys::PrivateFolderPlaces::ofThisUser();
    EXPECT_EQ(usual.runtime, "/run/user/" + std::to_string(geteuid()));
    EXPECT_EQ(usual.sharedTemp, "/tmp");
    testsupport::TempFolder scratch;
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", scratch.path());
    testsupport::ScopedEnv cache("XDG_CACHE_HOME", scratch.path());
    testsupport::ScopedEnv home("HOME", scratch.path());
    testsupport::ScopedEnv temp("TMPDIR", scratch.path());
    const sys::PrivateFolderPlaces elsewhere = sys::PrivateFolderPlaces::ofThisUser();
    EXPECT_EQ(elsewhere.runtime, usual.runtime);
    EXPECT_EQ(elsewhere.sharedTemp, usual.sharedTemp);
    EXPECT_EQ(elsewhere.home, usual.home);
    EXPECT_EQ(elsewhere.machine, usual.machine);
    EXPECT_NE(elsewhere.home, scratch.path());
}

}  // namespace
