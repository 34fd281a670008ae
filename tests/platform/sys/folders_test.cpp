// The user's folders from the XDG environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sys/folders.h"
#include "tests/support/boundedChild.h"
#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Folders, DocumentsComeFromUserDirsWithHomeExpanded) {
    testsupport::TempFolder home;
    home.write("placeholder", "");
    std::string config = home.file("config");
    std::string docs = home.file("Docs");
    ASSERT_EQ(system(("mkdir -p '" + config + "' '" + docs + "'").c_str()), 0);
    home.write("config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    ScopedEnv h("HOME", home.path()), c("XDG_CONFIG_HOME", config);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(sys::documentsFolder(), docs);
}

// A named pipe as the folders file stopped every start in its open.
TEST(Folders, APipeAsTheFoldersFileIsPassedBy) {
    testsupport::TempFolder home;
    const std::string config = home.file("config");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(home.file("Documents"));
    ASSERT_EQ(::mkfifo((config + "/user-dirs.dirs").c_str(), 0600), 0);
    ScopedEnv h("HOME", home.path()), c("XDG_CONFIG_HOME", config);
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::optional<std::string> found = testsupport::inBoundedChild([] { return sys::documentsFolder(); });
    ASSERT_TRUE(found.has_value()) << "the look never ended";
    EXPECT_EQ(*found, home.file("Documents"));
}

TEST(Folders, DocumentsFallBackToHomeWhenNoFolderExists) {
    testsupport::TempFolder home;
    ScopedEnv h("HOME", home.path() + "/"), c("XDG_CONFIG_HOME", home.file("none"));
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(sys::documentsFolder(), home.path());
}

// Before the mend a start as root that kept a user's HOME (sudo -E) made
// the simulator folder, its settings and its log in that user's home, all
// root's: the user's next start could write none of them.
TEST(Folders, AnotherUsersHomeOrDocumentsGiveWayToTheEffectiveUsersOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a folder to another user";
    const std::string own = sys::passwordHomeFolder();
    ASSERT_TRUE(!own.empty() && std::filesystem::is_directory(own));
    const std::string ownDocuments = std::filesystem::is_directory(own + "/Documents") ? own + "/Documents" : own;
    testsupport::TempFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string user = scratch.file("user"), docs = user + "/Documents";
    for (const std::string& folder : {user, docs}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    }
    unsetenv("XDG_DOCUMENTS_DIR");
    {
        ScopedEnv h("HOME", user), c("XDG_CONFIG_HOME", user + "/.config");
        EXPECT_EQ(sys::homeFolder(), own);
        EXPECT_EQ(sys::documentsFolder(), ownDocuments);
        // The user's own start still has the user's own.
        EXPECT_EQ(testsupport::asNobody([] { return sys::homeFolder() + " " + sys::documentsFolder(); }),
                  user + " " + docs);
    }
    // Root's own HOME, but the user's documents folder named.
    ScopedEnv h("HOME", scratch.path()), d("XDG_DOCUMENTS_DIR", docs);
    EXPECT_EQ(sys::homeFolder(), scratch.path());
    EXPECT_EQ(sys::documentsFolder(), ownDocuments);
}

TEST(Folders, LocalAppData) {
    ScopedEnv d("XDG_DATA_HOME", "/data/here/");
    EXPECT_EQ(sys::localAppDataFolder(), "/data/here");
}

TEST(Folders, DesktopAndPicturesEachReadTheirOwnUserDirsLine) {
    testsupport::TempFolder home;
    ASSERT_EQ(system(("mkdir -p '" + home.file("config") + "' '" + home.file("Desk") + "' '" + home.file("Pics") + "'").c_str()), 0);
    home.write("config/user-dirs.dirs",
               "XDG_DOCUMENTS_DIR=\"$HOME/none\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    ScopedEnv h("HOME", home.path()), c("XDG_CONFIG_HOME", home.file("config"));
    unsetenv("XDG_DESKTOP_DIR");
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(sys::desktopFolder(), home.file("Desk"));
    EXPECT_EQ(sys::picturesFolder(), home.file("Pics"));
    EXPECT_EQ(sys::documentsFolder(), home.path());
}
