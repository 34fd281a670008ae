// What the start (and every export, for the sites beside its own) does
// with the hidden folders an export cut short left beside a site: only
// what is provably the export's own goes, an exchange left half done is
// finished or reversed, and every look-alike is left whole and named.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "app/site/tbInterruptedExports.h"
#include "platform/sys/placeholders.h"
#include "tests/app/site/hiddenSiteFolders.h"
#include "tests/support/folderTree.h"
#include "tests/support/otherUser.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

class InterruptedExportsTest : public ::testing::Test {
protected:
    InterruptedExportsTest() { fs::create_directories(meadow()); }

    std::string sites() const { return temp.file("Flying sites"); }
    std::string meadow() const { return sites() + "/meadow"; }
    std::string hidden(const char* prefix, char digit) const { return sitetest::hiddenName(prefix, digit); }

    sitetest::OwnStampBook stamps;
    testsupport::TempFolder temp;
};

TEST_F(InterruptedExportsTest, WhatIsProvablyTheExportsOwnGoesAndLookAlikesAreNamed) {
    const std::string built = hidden(kNewSitePrefix, 'a'), empty = hidden(kNewSitePrefix, 'b'),
                      alike = hidden(kNewSitePrefix, 'c'), open = hidden(kNewSitePrefix, 'd'),
                      foreign = hidden(kNewSitePrefix, 'e'), setgid = hidden(kNewSitePrefix, 'f'),
                      teammate = hidden(kNewSitePrefix, '9');
    temp.write("Flying sites/meadow/meadow.tvf", "the site");
    // A new site that never took the site's place: it goes, with all in it.
    sitetest::plantHidden(sites(), built, kStampNewSite, meadow(),
                          {{"meadow.tvf", "new"}, {"high/x.dds", "new"}, {"photos/a.jpg", "carried"}});
    // Made, then cut short before its stamp: empty, the user's own; it goes.
    sitetest::plantHidden(sites(), empty, nullptr, meadow());
    // Unstamped with something in it, stamped but open to all, stamped but
    // another user's: each stays whole.
    sitetest::plantHidden(sites(), alike, nullptr, meadow(), {{"meadow.tvf", "from an archive"}});
    sitetest::plantHidden(sites(), open, kStampNewSite, meadow(), {{"meadow.tvf", "new"}});
    ::chmod((sites() + "/" + open).c_str(), 0777);
    sitetest::plantHidden(sites(), foreign, kStampNewSite, meadow(), {{"meadow.tvf", "new"}});
    ::chown((sites() + "/" + foreign).c_str(), testsupport::kNobody, testsupport::kNoGroup);
    // A teammate's export under way beside a shared site: that user's to
    // put right, so it is not named either (before the mend every box of
    // the site named it).
    sitetest::plantHidden(sites(), teammate, nullptr, meadow(), {{"meadow.tvf", "the teammate's"}});
    ASSERT_EQ(::chown((sites() + "/" + teammate).c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
    // Made in a setgid folder: 02700 is the export's own all the same.
    sitetest::plantHidden(sites(), setgid, kStampNewSite, meadow(), {{"meadow.tvf", "new"}});
    ::chmod((sites() + "/" + setgid).c_str(), 02700);
    Tree expected = testsupport::folderTree(sites());
    std::erase_if(expected, [&](const auto& entry) {
        for (const std::string& gone : {built, empty, setgid})
            if (entry.first.rfind(gone, 0) == 0) return true;
        return false;
    });

    const tbExportRecovery found = tbRecoverSiteFolders(sites());
    EXPECT_EQ(testsupport::folderTree(sites()), expected);
    EXPECT_EQ(found.putRight, std::vector<std::string>());
    std::vector<std::string> named = found.leftAlone;
    std::sort(named.begin(), named.end());
    std::vector<std::string> wanted;
    for (const std::string& name : {alike, open, foreign})
        wanted.push_back("A folder named like an export's own was left alone: " + sites() + "/" + name +
                         "\nIt holds meadow.tvf. Nothing proves it an export's own: move what you want to keep out "
                         "of it, then remove it.");
    EXPECT_EQ(named, wanted);
}

// Between the two renames of a file system that cannot exchange, the site's
// name is free: the new site takes it when it is there, else the earlier
// one takes it back; the other is emptied and goes.
TEST_F(InterruptedExportsTest, AnExchangeInTwoRenamesCutShortIsFinishedOrReversed) {
    const struct {
        const char* what;
        bool withNew;
        mode_t earlierMode;  // the site folder's own, which the earlier one keeps
        bool placeholderAtSite;  // what a kill inside a rename without flags leaves there, stamped
        const char* text;
        const char* site;
    } cases[] = {
        {"finished", true, 0700, false, " that was interrupted was finished: the new site is in place.", "new"},
        {"reversed", false, 0700, false, " that was interrupted was undone: the earlier site is back in place.",
         "earlier"},
        // Before the mend the empty folder kept the name: the new site was
        // removed and the earlier one stayed hidden.
        {"finished over the empty folder of a rename", true, 0700, true,
         " that was interrupted was finished: the new site is in place.", "new"},
        // Before the mend a site folder the group may write (a umask of 002)
        // was taken for a look-alike once it was aside: the site stayed
        // missing and its earlier folder was named at every start.
        {"reversed, group-writable", false, 0775, false,
         " that was interrupted was undone: the earlier site is back in place.", "earlier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sites());
        fs::create_directories(sites());
        const std::string earlier = hidden(kEarlierSitePrefix, 'a'), built = hidden(kNewSitePrefix, 'b');
        sitetest::plantHidden(sites(), earlier, kStampEarlierSite, meadow(), {{"meadow.tvf", "earlier"}});
        ::chmod((sites() + "/" + earlier).c_str(), c.earlierMode);
        sitetest::stamp(sites() + "/" + earlier, "meadow.tvf", kStampReplaced, meadow() + "/meadow.tvf",
                        sitetest::recordedWord("meadow.tvf", "earlier"));
        if (c.withNew) sitetest::plantHidden(sites(), built, kStampNewSite, meadow(), {{"meadow.tvf", "new"}});
        if (c.placeholderAtSite) {
            fs::create_directory(meadow());
            sitetest::stamp(sites(), "meadow", sys::kPlaceholderStamp, meadow());
        }
        const tbExportRecovery found = tbRecoverSiteFolders(sites());
        EXPECT_EQ(testsupport::folderTree(sites()), (Tree{{"meadow", "<folder>"}, {"meadow/meadow.tvf", c.site}}));
        EXPECT_EQ(found.putRight, std::vector<std::string>{"An export into " + meadow() + c.text});
        EXPECT_EQ(found.leftAlone, std::vector<std::string>());
    }
}

// An empty folder the builder made at the site's name (a fresh `mkdir -m
// 2775` where the site seemed gone) while an exchange waits to be finished:
// no stamp proves it the empty folder of a rename, so it stays, with its
// mode, and the whole new site stays beside it, told of once. Before the
// mend the start removed the builder's folder and put the new site in its
// place, 0700.
TEST_F(InterruptedExportsTest, AnEmptyFolderOfTheBuildersAtTheSiteStaysAndTheNewSiteIsKeptBeside) {
    const struct {
        const char* what;
        bool overEarlier;  // the earlier site lies aside (else a first export's whole new site waits)
    } cases[] = {{"a first export", false}, {"over an earlier export", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sites());
        fs::create_directories(sites());
        const std::string earlier = hidden(kEarlierSitePrefix, 'a'), built = hidden(kNewSitePrefix, 'b');
        if (c.overEarlier) {
            sitetest::plantHidden(sites(), earlier, kStampEarlierSite, meadow(), {{"meadow.tvf", "earlier"}});
            sitetest::stamp(sites() + "/" + earlier, "meadow.tvf", kStampReplaced, meadow() + "/meadow.tvf",
                            sitetest::recordedWord("meadow.tvf", "earlier"));
        }
        sitetest::plantHidden(sites(), built, nullptr, meadow(), {{"meadow.tvf", "new"}});
        sitetest::stamp(sites(), built, kStampNewSite, meadow(), c.overEarlier ? "" : kNewSiteWhole);
        fs::create_directory(meadow());
        ASSERT_EQ(::chmod(meadow().c_str(), 02775), 0);
        struct stat made {}, now {};
        ASSERT_EQ(::lstat(meadow().c_str(), &made), 0);
        const Tree expected{{"meadow", "<folder>"}, {built, "<folder>"}, {built + "/meadow.tvf", "new"}};

        const tbExportRecovery found = tbRecoverSiteFolders(sites());
        EXPECT_EQ(testsupport::folderTree(sites()), expected);
        ASSERT_EQ(::lstat(meadow().c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, made.st_ino);
        EXPECT_EQ(now.st_mode, made.st_mode);
        EXPECT_EQ(found.putRight, std::vector<std::string>());
        EXPECT_EQ(found.leftAlone,
                  std::vector<std::string>{"An export into " + meadow() +
                                           " that was interrupted could not be finished: something that is not the "
                                           "export's stands at that name, and stays. The new site is kept as " +
                                           sites() + "/" + built +
                                           "; export again, or move what you want of it into the site folder, then "
                                           "remove it."});

        const tbExportRecovery again = tbRecoverSiteFolders(sites());
        EXPECT_EQ(testsupport::folderTree(sites()), expected);
        EXPECT_EQ(again.putRight, std::vector<std::string>());
        EXPECT_EQ(again.leftAlone, std::vector<std::string>()) << "told again";
    }
}

// A site in place after the exchange, its earlier folder beside it still
// holding the builder's folder, and at that folder's name in the site an
// empty folder the builder made since (no stamp proves it the empty folder
// of a rename): it stays, with its mode, and takes what the earlier one
// holds. Before the mend it was removed and the earlier one moved in.
TEST_F(InterruptedExportsTest, AnEmptyFolderOfTheBuildersInThePlacedSiteStaysAndIsFilled) {
    const std::string earlier = hidden(kEarlierSitePrefix, 'a');
    temp.write("Flying sites/meadow/meadow.tvf", "new");
    ::chmod(meadow().c_str(), 0700);
    sitetest::stamp(sites(), "meadow", kStampNewSite, meadow());
    sitetest::plantHidden(sites(), earlier, kStampEarlierSite, meadow(), {{"photos/a.jpg", "a photo"}});
    fs::create_directory(meadow() + "/photos");
    ASSERT_EQ(::chmod((meadow() + "/photos").c_str(), 02775), 0);
    struct stat made {}, now {};
    ASSERT_EQ(::lstat((meadow() + "/photos").c_str(), &made), 0);

    const tbExportRecovery found = tbRecoverSiteFolders(sites());
    EXPECT_EQ(found.leftAlone, std::vector<std::string>());
    ASSERT_EQ(::lstat((meadow() + "/photos").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, made.st_ino);
    EXPECT_EQ(now.st_mode, made.st_mode);
    EXPECT_EQ(temp.read("Flying sites/meadow/photos/a.jpg"), "a photo");
    EXPECT_FALSE(fs::exists(sites() + "/" + earlier));
}

// The earlier site folder left beside the site after the exchange loses
// what the export replaced and what the site holds as the very same file;
// a file only it holds (the user's, written there meanwhile) stays, and is
// named: the start never writes into the site folder.
TEST_F(InterruptedExportsTest, AnEarlierFolderBesideKeepsOnlyWhatTheSiteHasNot) {
    const std::string earlier = hidden(kNewSitePrefix, 'a');
    temp.write("Flying sites/meadow/meadow.tvf", "new");
    temp.write("Flying sites/meadow/notes.txt", "carried");
    sitetest::plantHidden(sites(), earlier, kStampEarlierSite, meadow(),
                          {{"meadow.tvf", "earlier"}, {"late.txt", "the user's, written meanwhile"}});
    fs::create_hard_link(meadow() + "/notes.txt", sites() + "/" + earlier + "/notes.txt");
    sitetest::stamp(sites() + "/" + earlier, "meadow.tvf", kStampReplaced, meadow() + "/meadow.tvf",
                    sitetest::recordedWord("meadow.tvf", "earlier"));
    // Not the one the export replaced: the same name, another file.
    temp.write("Flying sites/meadow/notes2.txt", "the site's");
    temp.write("Flying sites/" + earlier + "/notes2.txt", "the user's other");

    const tbExportRecovery found = tbRecoverSiteFolders(sites());
    EXPECT_EQ(testsupport::folderTree(sites() + "/" + earlier),
              (Tree{{"late.txt", "the user's, written meanwhile"}, {"notes2.txt", "the user's other"}}));
    EXPECT_EQ(temp.read("Flying sites/meadow/notes.txt"), "carried");
    EXPECT_EQ(found.leftAlone, std::vector<std::string>{"The earlier site folder of " + meadow() + " is kept as " +
                                                        sites() + "/" + earlier +
                                                        ", as it still holds:\nlate.txt\nnotes2.txt\n" +
                                                        tbKeptEarlierAdvice()});
}

}  // namespace
