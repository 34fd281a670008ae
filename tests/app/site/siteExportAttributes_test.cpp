// What the export makes is what a plain create in the site folder makes:
// every file and folder it writes has the group, mode and ACL of a file
// (touch) or folder (mkdir) the same user makes there under the same
// umask, whatever the site folder gives (a setgid group, a default ACL);
// the site folder keeps its own. A replaced file never takes a set-ID bit
// from the one before it, and the kept cube map copy is data.
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/app/site/siteExportSample.h"
#include "tests/support/fileAcl.h"
#include "tests/support/otherUser.h"

namespace {

namespace fs = std::filesystem;

constexpr gid_t kTeam = 4242;

// What a check compares: the group, the mode and both ACLs.
struct Made {
    gid_t group;
    mode_t mode;
    std::string acl, defaults;
    bool operator==(const Made&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Made& made) {
    return out << "group " << made.group << ", mode " << std::oct << made.mode << std::dec << ", acl " << made.acl
               << ", default " << made.defaults;
}

Made madeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return {status.st_gid, mode_t(status.st_mode & 07777), testsupport::aclOf(path), testsupport::aclOf(path, ACL_TYPE_DEFAULT)};
}

struct UmaskFor {
    explicit UmaskFor(mode_t mask) : old(::umask(mask)) {}
    ~UmaskFor() { ::umask(old); }
    mode_t old;
};

struct SiteFolderCase {
    const char* name;
    mode_t mode;
    gid_t group;
    const char* defaultAcl;  // "" for none
    mode_t umask;
};

void PrintTo(const SiteFolderCase& c, std::ostream* out) { *out << c.name; }

struct ExportAttributes : ::testing::TestWithParam<SiteFolderCase> {};

TEST_P(ExportAttributes, EveryFileAndFolderIsWhatAPlainCreateInTheSiteFolderMakes) {
    const SiteFolderCase& c = GetParam();
    sitetest::SampleSite sample;
    fs::create_directories(sample.input.folder);
    ASSERT_EQ(::chown(sample.input.folder.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(sample.input.folder.c_str(), c.mode), 0);
    if (*c.defaultAcl) {
        acl_t acl = ::acl_from_text(c.defaultAcl);
        ASSERT_TRUE(acl);
        ASSERT_EQ(::acl_set_file(sample.input.folder.c_str(), ACL_TYPE_DEFAULT, acl), 0);
        ::acl_free(acl);
    }
    const UmaskFor umask(c.umask);
    const Made siteBefore = madeOf(sample.input.folder);
    // The first export makes the site's files, the second replaces them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const tbSiteExportReport report = sample.run();
        ASSERT_TRUE(report.siteFileWritten) << tbSiteExportMessage(report);
        EXPECT_EQ(madeOf(sample.input.folder), siteBefore);
        std::ofstream(sample.site("touched")) << "";
        ASSERT_EQ(::mkdir(sample.site("made").c_str(), 0777), 0);
        const Made file = madeOf(sample.site("touched")), folder = madeOf(sample.site("made"));
        fs::remove(sample.site("touched"));
        fs::remove(sample.site("made"));
        int checked = 0;
        for (const auto& entry : fs::recursive_directory_iterator(sample.input.folder)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(madeOf(entry.path()), entry.is_directory() ? folder : file);
            ++checked;
        }
        EXPECT_GE(checked, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SiteFolders, ExportAttributes,
    ::testing::Values(SiteFolderCase{"SetgidSharedUmask002", 02775, kTeam, "", 002},
                      SiteFolderCase{"SetgidSharedUmask077", 02770, kTeam, "", 077},
                      SiteFolderCase{"DefaultAcl", 0755, 0, "u::rwx,g::r-x,g:4242:rwx,m::rwx,o::r-x", 022},
                      SiteFolderCase{"SetgidWithDefaultAcl", 02775, kTeam, "u::rwx,g::rwx,u:65534:rwx,m::rwx,o::---",
                                     077},
                      SiteFolderCase{"Plain", 0755, 0, "", 022}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder the export replaces keeps its own default ACL, which may differ
// from the site folder's.
TEST(ExportAttributes, AReplacedFolderKeepsItsOwnDefaultAcl) {
    sitetest::SampleSite sample;
    ASSERT_TRUE(sample.run().siteFileWritten);
    acl_t acl = ::acl_from_text("u::rwx,g::r-x,g:4242:r-x,m::r-x,o::---");
    ASSERT_TRUE(acl);
    ASSERT_EQ(::acl_set_file(sample.site("medium").c_str(), ACL_TYPE_DEFAULT, acl), 0);
    ::acl_free(acl);
    const std::string before = testsupport::aclOf(sample.site("medium"), ACL_TYPE_DEFAULT);
    ASSERT_TRUE(sample.run().siteFileWritten);
    EXPECT_EQ(testsupport::aclOf(sample.site("medium"), ACL_TYPE_DEFAULT), before);
}

// A teammate's program planted as the cube map and its copy, and a sound,
// with set-ID bits: after the export none of them carries a set-ID or
// sticky bit, and the kept copy no execute bit either.
TEST(ExportAttributes, NoReplacedFileTakesASetIdBitAndTheKeptCopyIsData) {
    sitetest::SampleSite sample;
    // The second export keeps the first one's cube map as the copy.
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(sample.run().siteFileWritten);
    const struct {
        const char* name;
        mode_t planted, expected;
    } cases[] = {
        {"meadowcubemap.dds", 04755, 0755},        // its bytes become the copy
        {"meadowcubemap_copy.dds", 06755, 0644},  // kept as data
        {"wind.wav", 07775, 0775},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(::chown(sample.site(c.name).c_str(), testsupport::kNobody, testsupport::kNoGroup), 0);
        ASSERT_EQ(::chmod(sample.site(c.name).c_str(), c.planted), 0);
    }
    const tbSiteExportReport report = sample.run();
    ASSERT_TRUE(report.siteFileWritten) << tbSiteExportMessage(report);
    for (const auto& c : cases) {
        struct stat status {};
        ::lstat(sample.site(c.name).c_str(), &status);
        EXPECT_EQ(status.st_mode & 07777, c.expected) << c.name;
    }
}

}  // namespace
