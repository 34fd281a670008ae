// What an export replaces: only a flying site (never what another user's
// link at the site's name leads to, nor a folder holding something else);
// of the earlier site only the builder's own files and folders stay, the
// earlier export's files all go with it; and another export of the same
// site by another user meanwhile loses nothing: the later one to take the
// site's name puts the other back and exports nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/site/tbInterruptedExports.h"
#include "app/site/tbSiteExporter.h"
#include "tests/app/site/siteFolderExport.h"
#include "tests/support/folderTree.h"
#include "tests/support/otherUser.h"

namespace {

namespace fs = std::filesystem;
using sitetest::besideSite;
using sitetest::Tree;
using testsupport::folderTree;

class SiteExportReplaceTest : public sitetest::SiteFolderExportTest {
protected:
    // Another folder of the user's, with a file in it.
    std::string elsewhere() const { return temp.file("elsewhere"); }
    void makeElsewhere(bool withFile) {
        fs::remove_all(elsewhere());
        fs::create_directories(elsewhere());
        ::chmod(elsewhere().c_str(), 0700);
        if (withFile) temp.write("elsewhere/private.txt", "the user's own");
    }
    // The earlier export made a site shared by all: the flying sites folder
    // and every folder of the site anyone may write.
    void shareEarlierExport() {
        earlierExport();
        ::chmod(sites().c_str(), 0777);
        for (const auto& [name, bytes] : folderTree(input.folder))
            if (bytes == "<folder>") ::chmod(site(name).c_str(), 0777);
        ::chmod(input.folder.c_str(), 0777);
    }
    // What each folder beside the site holds of the builder's files (the
    // notes, the photos and the picture earlierExport put there): an
    // export's copy of another user's site it could not prove its own may
    // be kept beside, but never one of them.
    std::vector<std::string> buildersFilesBeside() const {
        std::vector<std::string> found;
        for (const std::string& hidden : besideSite(sites(), "meadow"))
            for (const auto& [name, bytes] : folderTree(sites() + "/" + hidden))
                if (name == "notes.txt" || name.rfind("photos", 0) == 0 || name == "high/own.dds")
                    found.push_back(hidden + "/" + name);
        return found;
    }
};

// Before the mend a link at the site's name, another user's from an
// unpacked archive or the user's own, had the export replace whatever
// folder it led to with a new one full of site files.
TEST_F(SiteExportReplaceTest, OnlyAFlyingSiteIsReplaced) {
    const struct {
        const char* what;
        bool link;            // the site's name is a link to elsewhere()
        bool linkOfAnother;   // ... that nobody made
        bool somethingThere;  // the folder it names holds a file, no site
        const char* failure;  // "": the export goes on
    } cases[] = {
        {"another user's link", true, true, false, "the link, named below"},
        {"another user's link to a folder with something", true, true, true, "the link, named below"},
        {"the user's link to a folder with no site", true, false, true, ""},
        {"a folder with no site", false, false, true, ""},
        {"the user's link to an empty folder", true, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sites());
        fs::create_directories(sites());
        makeElsewhere(c.somethingThere && c.link);
        if (c.link) {
            fs::create_directory_symlink(elsewhere(), input.folder);
            if (c.linkOfAnother) {
                ASSERT_EQ(::lchown(input.folder.c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
            }
        } else {
            fs::create_directories(input.folder);
            temp.write("Flying sites/meadow/private.txt", "the user's own");
        }
        const Tree before = folderTree(c.link ? elsewhere() : input.folder);
        const tbSiteExportReport report = run();
        std::string failure = c.failure;
        // The link is named, with its owner and where it leads.
        if (c.linkOfAnother)
            failure = " is reached through the link " + fs::canonical(sites()).string() +
                      "/meadow, which user \"nobody\" made and which leads to " + elsewhere() +
                      "; a link another user made is not followed; the export replaces nothing through it.";
        if (c.link && !c.linkOfAnother && c.somethingThere)
            failure = " leads to " + fs::canonical(elsewhere()).string() +
                      ", which holds no flying site: it was not replaced.";
        if (failure.empty()) {
            EXPECT_TRUE(report.siteFileWritten) << report.failure;
            EXPECT_TRUE(fs::is_regular_file((c.link ? elsewhere() : input.folder) + "/meadow.tvf"));
            for (const auto& [name, bytes] : before) EXPECT_EQ(temp.read(fs::relative(input.folder + "/" + name, temp.path())), bytes);
        } else {
            EXPECT_FALSE(report.siteFileWritten);
            EXPECT_EQ(report.failure, "The flying site folder " + input.folder + failure);
            EXPECT_EQ(folderTree(c.link ? elsewhere() : input.folder), before);
        }
        EXPECT_EQ(fs::is_symlink(input.folder), c.link);
        EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
        for (const std::string& name : besideSite(temp.path(), "elsewhere"))
            EXPECT_NE(name.rfind(".tolvane", 0), 0u) << "built beside the folder the link leads to: " << name;
    }
}

// Before the mend every earlier name the new export did not write was
// carried as the builder's own: an export without a high set over one with
// it left the earlier high set beside the new medium set, and a link
// planted at the cube map's copy stayed in the new site. Now the site
// holds exactly what the same export makes in an empty folder, and the
// builder's files.
TEST_F(SiteExportReplaceTest, AnExportLeavesExactlyItsOwnFilesAndTheBuilders) {
    // What the new export makes on its own.
    input.folder = temp.file("Fresh/meadow");
    ASSERT_TRUE(run().siteFileWritten);
    const Tree fresh = folderTree(input.folder);
    input.folder = sites() + "/meadow";

    ASSERT_TRUE(run().siteFileWritten);
    // The earlier export had a high set, a spherical picture and no cube
    // map; a link is planted at the cube map's copy.
    for (const int number : {1, 2, 3, 4, 5, 6})
        temp.write("Flying sites/meadow/high/meadow#high" + std::to_string(number) + ".dds", "an earlier face");
    temp.write("Flying sites/meadow/meadow.jpg", "an earlier panorama");
    fs::remove(site("meadowcubemap.dds"));
    fs::remove(site("meadowcubemap_copy.dds"));
    // As that export wrote them.
    std::vector<std::string> written;
    for (const std::string& name : sitetest::recordedNames(input.folder))
        if (fs::exists(site(name))) written.push_back(name);
    for (const int number : {1, 2, 3, 4, 5, 6})
        written.push_back("high/meadow#high" + std::to_string(number) + ".dds");
    written.push_back("meadow.jpg");
    sitetest::recordFiles(input.folder, written);
    temp.write("secret", "the user's secret");
    fs::create_symlink(temp.file("secret"), site("meadowcubemap_copy.dds"));
    temp.write("Flying sites/meadow/notes.txt", "the user's notes");
    temp.write("Flying sites/meadow/meadow notes.txt", "the user's, named like the site");
    fs::create_directories(site("photos"));
    temp.write("Flying sites/meadow/photos/a.jpg", "a photo");

    const tbSiteExportReport report = run();
    ASSERT_TRUE(report.siteFileWritten) << report.failure;
    Tree expected = fresh;
    expected["notes.txt"] = "the user's notes";
    expected["meadow notes.txt"] = "the user's, named like the site";
    expected["photos"] = "<folder>";
    expected["photos/a.jpg"] = "a photo";
    // Nothing proves the link the export's: it stays, and nothing is read
    // through it.
    EXPECT_EQ(fs::read_symlink(site("meadowcubemap_copy.dds")), temp.file("secret"));
    fs::remove(site("meadowcubemap_copy.dds"));
    EXPECT_EQ(folderTree(input.folder), expected);
    EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
    EXPECT_EQ(temp.read("secret"), "the user's secret");
}

// Before the mend the earlier export's sound, named as the sound file it
// copied, was carried as the builder's own: an export with another sound,
// or none, left the old one in the site. The earlier export's record names
// it; a sound the builder wrote over since (even with the same size and
// time kept), or one of another user's, is no longer that file, and stays.
TEST_F(SiteExportReplaceTest, TheEarlierExportsSoundGoesWithIt) {
    temp.write("birds.wav", "RIFF birds");
    enum class Earlier { asExported, soundBytesChanged, soundWrittenSince, soundOfAnotherUser };
    const struct {
        const char* what;
        const char* sound;  // the new export's, "" for none
        Earlier earlier;
        bool earlierSoundStays;
    } cases[] = {
        {"another sound", "birds.wav", Earlier::asExported, false},
        {"no sound", "", Earlier::asExported, false},
        {"the same sound again", "wind.wav", Earlier::asExported, true},
        {"the sound's bytes changed, its size and time kept", "", Earlier::soundBytesChanged, true},
        {"the sound written over by the builder since", "", Earlier::soundWrittenSince, true},
        {"the sound given to another user", "", Earlier::soundOfAnotherUser, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sound = *c.sound ? temp.file(c.sound) : "";
        fs::remove_all(temp.file("Fresh"));
        input.folder = temp.file("Fresh/meadow");
        input.ambientSound = sound;
        ASSERT_TRUE(run().siteFileWritten);
        std::set<std::string> expected;
        for (const auto& [name, bytes] : folderTree(input.folder)) expected.insert(name);

        fs::remove_all(sites());
        input.folder = sites() + "/meadow";
        input.ambientSound = temp.file("wind.wav");
        ASSERT_TRUE(run().siteFileWritten);
        temp.write("Flying sites/meadow/notes.txt", "the user's notes");
        switch (c.earlier) {
        case Earlier::asExported: break;
        case Earlier::soundBytesChanged: {
            struct stat was {};
            ASSERT_EQ(::stat(site("wind.wav").c_str(), &was), 0);
            std::fstream(site("wind.wav"), std::ios::in | std::ios::out | std::ios::binary) << "RIFF WIND";
            const timespec kept[2] = {was.st_atim, was.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, site("wind.wav").c_str(), kept, 0), 0);
            break;
        }
        case Earlier::soundWrittenSince: {
            temp.write("Flying sites/meadow/wind.wav", "RIFF the builder's own wind");
            const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 60, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, site("wind.wav").c_str(), later, 0), 0);
            break;
        }
        case Earlier::soundOfAnotherUser:
            ASSERT_EQ(::chown(site("wind.wav").c_str(), testsupport::kNobody, testsupport::kNobody), 0);
            break;
        }
        input.ambientSound = sound;
        const tbSiteExportReport report = run();
        ASSERT_TRUE(report.siteFileWritten) << report.failure;
        expected.insert({"notes.txt", "meadowcubemap_copy.dds"});
        if (c.earlierSoundStays) expected.insert("wind.wav");
        const Tree after = folderTree(input.folder);
        std::set<std::string> names;
        for (const auto& [name, bytes] : after) names.insert(name);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(after.at("notes.txt"), "the user's notes");
        EXPECT_EQ(besideSite(sites(), "meadow"), std::vector<std::string>());
    }
}

// An export run as nobody in a child of its own, held at a step (before
// its site file is written) until it is let go.
class HeldExportOfNobody {
public:
    explicit HeldExportOfNobody(const std::function<tbSiteExportReport(const std::function<void()>& hold)>& run) {
        if (::pipe(m_held) != 0 || ::pipe(m_go) != 0 || ::pipe(m_said) != 0) return;
        m_child = ::fork();
        if (m_child != 0) {
            for (const int end : {m_held[1], m_go[0], m_said[1]}) ::close(end);
            return;
        }
        for (const int end : {m_held[0], m_go[1], m_said[0]}) ::close(end);
        if (!testsupport::becomeNobody()) ::_exit(1);
        const tbSiteExportReport report = run([&] {
            char c = 'h';
            if (::write(m_held[1], &c, 1) != 1 || ::read(m_go[0], &c, 1) != 1) ::_exit(1);
        });
        const std::string said = report.siteFileWritten ? "exported" : report.failure;
        ::_exit(::write(m_said[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 1);
    }
    ~HeldExportOfNobody() {
        for (const int end : {m_held[0], m_go[1], m_said[0]}) ::close(end);
        if (m_child > 0) ::waitpid(m_child, nullptr, 0);
    }

    // Waits until the export is held; false when it ended first.
    bool held() {
        char c;
        return m_child > 0 && ::read(m_held[0], &c, 1) == 1;
    }
    // Lets it go on and gives what it said: "exported" or its failure.
    std::string letGo() {
        const char c = 'g';
        if (::write(m_go[1], &c, 1) != 1) return "not let go";
        std::string said;
        char buffer[512];
        for (ssize_t n; (n = ::read(m_said[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
        return said;
    }

private:
    int m_held[2] = {-1, -1}, m_go[2] = {-1, -1}, m_said[2] = {-1, -1};
    pid_t m_child = -1;
};

// Two users export one shared site at once (their locks are their own),
// one held at a step while the other's export runs whole. Before the mend
// both said they exported, and the later one's exchange hid the other's
// export, with the builder's notes, beside the site for good. Now the
// later one to take the site's name finds there another folder than the
// one it read, puts that back and exports nothing; the site keeps the
// builder's files. The user's export proves its earlier export's files by
// the user's own record and leaves nothing beside; nobody's has no record
// of the user's and keeps them beside the site, but none of the builder's.
TEST_F(SiteExportReplaceTest, TwoUsersExportingOneSiteAtOnceLoseNothing) {
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(temp.file("wind.wav").c_str(), 0644);
    const std::string changed =
        "The flying site folder " + input.folder + " was changed by another export meanwhile; nothing was exported.";
    for (const bool nobodyHeld : {true, false}) {
        SCOPED_TRACE(nobodyHeld ? "nobody's export held, the user's whole" : "the user's held, nobody's whole");
        fs::remove_all(sites());
        fs::create_directories(sites());
        shareEarlierExport();
        const auto exportHeld = [this](const std::function<void()>& hold) {
            return tbExportSite(input, [&](float p) {
                if (p == 95) hold();
            });
        };
        std::string nobodySaid;
        tbSiteExportReport mine;
        if (nobodyHeld) {
            HeldExportOfNobody other(exportHeld);
            ASSERT_TRUE(other.held());
            mine = run();
            nobodySaid = other.letGo();
            EXPECT_TRUE(mine.siteFileWritten) << mine.failure;
            EXPECT_EQ(nobodySaid, changed);
        } else {
            mine = exportHeld([&] {
                HeldExportOfNobody other(exportHeld);
                if (other.held()) nobodySaid = other.letGo();
            });
            EXPECT_EQ(nobodySaid, "exported");
            EXPECT_FALSE(mine.siteFileWritten);
            EXPECT_EQ(mine.failure, changed);
        }
        EXPECT_EQ(temp.read("Flying sites/meadow/notes.txt"), "the user's notes");
        EXPECT_EQ(temp.read("Flying sites/meadow/photos/a.jpg"), "a photo");
        EXPECT_TRUE(fs::is_regular_file(site("meadow.tvf")));
        EXPECT_EQ(besideSite(sites(), "meadow").size(), nobodyHeld ? 0u : 1u);
        EXPECT_EQ(buildersFilesBeside(), std::vector<std::string>());
    }
}

// Two users export one shared site at once, the first (nobody) held just
// after its exchange, before it emptied the earlier site folder it hid,
// while the other's export runs whole. Before the mend the other's box
// called that folder a look-alike, and the first, finding the site another
// export's, swapped its hidden earlier folder back: the other's whole
// export, with the builder's notes, stayed hidden beside the shared site.
// The same came back once the later export kept the first one's new folder
// beside the site (it cannot prove another user's export its own): the
// first took that for a folder moved by someone else. Now the box says an
// export is under way, the first leaves the site to the later export and
// empties its earlier folder into it; what either export could not prove
// its own stays beside the site, named in its box, and none of the
// builder's files with it.
TEST_F(SiteExportReplaceTest, AnExportHeldJustAfterItsExchangeLeavesNothingBesideTheSharedSite) {
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(temp.file("wind.wav").c_str(), 0644);
    fs::create_directories(sites());
    shareEarlierExport();
    struct stat shared {};
    ASSERT_EQ(::stat(input.folder.c_str(), &shared), 0);
    const auto heldAfterExchange = [&](const std::function<void()>& hold) {
        bool held = false;
        tbSetExportStepWatch([&] {
            struct stat now {};
            if (held || ::stat(input.folder.c_str(), &now) != 0 || now.st_ino == shared.st_ino) return;
            held = true;
            hold();
        });
        return run();
    };
    HeldExportOfNobody other(heldAfterExchange);
    ASSERT_TRUE(other.held());
    const tbSiteExportReport mine = run();
    const std::string said = tbSiteExportMessage(mine);
    EXPECT_TRUE(mine.siteFileWritten) << said;
    EXPECT_EQ(said.find("Nothing proves it an export's own"), std::string::npos) << said;
    EXPECT_NE(said.find("Another export of a site in " + sites() + " is under way"), std::string::npos) << said;
    const std::string otherSaid = other.letGo();
    EXPECT_EQ(otherSaid.rfind("The flying site folder " + input.folder +
                                  " was changed by another export meanwhile; nothing was exported.",
                              0),
              0u)
        << otherSaid;
    for (const std::string& hidden : besideSite(sites(), "meadow"))
        EXPECT_TRUE(said.find(hidden) != std::string::npos || otherSaid.find(hidden) != std::string::npos)
            << hidden << " is named in neither box";
    EXPECT_EQ(buildersFilesBeside(), std::vector<std::string>());
    EXPECT_EQ(temp.read("Flying sites/meadow/notes.txt"), "the user's notes");
    EXPECT_EQ(temp.read("Flying sites/meadow/photos/a.jpg"), "a photo");
    EXPECT_EQ(temp.read("Flying sites/meadow/high/own.dds"), "the user's picture");
    struct stat now {};
    ASSERT_EQ(::stat(input.folder.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0777u);
}

}  // namespace
