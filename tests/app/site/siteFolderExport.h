// A site exported into a flying sites folder of the test's own, from small
// hand-made pictures, with an earlier export holding the builder's own
// files: the fixture of the tests of what the export does to the site
// folder and beside it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/site/tbSiteExportHash.h"
#include "app/site/tbSiteExportRecord.h"
#include "app/site/tbSiteRecordStore.h"
#include "app/site/tbSiteExporter.h"
#include "tests/app/site/hiddenSiteFolders.h"
#include "tests/support/folderTree.h"
#include "tests/support/imageSamples.h"
#include "tests/support/tempFolder.h"

namespace sitetest {

using Tree = std::map<std::string, std::string>;

inline d3dx::Image face(uint32_t argb) {
    return imagesamples::imageOf(imagesamples::solid(64, 64, argb), d3dx::Format::X8R8G8B8);
}

inline d3dx::Image cube(uint32_t argb) {
    const uint32_t colours[6] = {argb, argb, argb, argb, argb, argb};
    return imagesamples::cubeOf(8, colours);
}

// What lies in the folder beside `site` but the site itself.
inline std::vector<std::string> besideSite(const std::string& parent, const std::string& site) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(parent))
        if (entry.path().filename() != site) names.push_back(entry.path().filename().string());
    return names;
}

// Makes the folder `folder` hold `tree` (as folderTree gives it), anew.
inline void plantTree(const std::string& folder, const Tree& tree) {
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // As a plain mkdir makes it with the usual umask; a setgid folder
    // above passes its bit on.
    struct stat parent {};
    ::stat(fs::path(folder).parent_path().c_str(), &parent);
    ::chmod(folder.c_str(), 0755 | (parent.st_mode & S_ISGID));
    for (const auto& [name, bytes] : tree) {
        if (bytes == "<folder>") fs::create_directories(folder + "/" + name);
        else std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
}

// The path the export knows the site folder `folder` by, which names the
// user's record of it.
inline std::string recordedSite(const std::string& folder) {
    const std::filesystem::path path(folder);
    return (std::filesystem::canonical(path.parent_path()) / path.filename()).string();
}

// Makes the user's own record of the site folder `folder` name the files
// `names` as they now stand, as the export would have written it: they are
// then that export's own.
inline void recordFiles(const std::string& folder, const std::vector<std::string>& names) {
    tbSiteRecord record{recordedSite(folder), {}};
    for (const std::string& name : names) {
        const std::string bytes = testsupport::fileText(folder + "/" + name);
        tbSiteExportHash hash;
        hash.add(bytes);
        record.files.push_back({name, bytes.size(), tbSiteRecordHash::Xxh64, hash.value()});
    }
    const sys::StampBook book = tbSaveStamps();
    ASSERT_EQ(tbWritePendingSiteRecord(book, "planted", record), 0);
    ASSERT_EQ(tbCommitSiteRecord(book, "planted", record.site), 0);
}

// The names the user's records of the site folder `folder` give, each once:
// the site's record and a pending one an export cut short left may both
// name a file.
inline std::vector<std::string> recordedNames(const std::string& folder) {
    std::set<std::string> names;
    for (const tbSiteRecordFile& file : tbReadSiteRecords(tbSaveStamps(), recordedSite(folder)))
        names.insert(file.name);
    return {names.begin(), names.end()};
}

// Plants `tree`, an earlier export's folder as folderTree gave it, anew,
// with a record of the planted files the records named (not those only an
// export cut short since wrote).
inline void plantExport(const std::string& folder, const Tree& tree) {
    plantTree(folder, tree);
    std::vector<std::string> planted;
    for (const std::string& name : recordedNames(folder))
        if (tree.count(name)) planted.push_back(name);
    recordFiles(folder, planted);
}

class SiteFolderExportTest : public ::testing::Test {
protected:
    SiteFolderExportTest() {
        input.folder = sites() + "/meadow";
        input.exportName = "meadow";
        input.site.siteName = "Meadow";
        input.site.positions.resize(1);
        input.faces[0] = face(0xFF204080);
        input.cubemap = cube(0xFF112233);
        temp.write("wind.wav", "RIFF wind");
        input.ambientSound = temp.file("wind.wav");
    }

    std::string sites() const { return temp.file("Flying sites"); }
    std::string site(const std::string& name) const { return input.folder + "/" + name; }
    tbSiteExportReport run() {
        return tbExportSite(input, [this](float p) {
            if (onProgress) onProgress(p);
        });
    }
    // The earlier export, with a file and a folder of the user's own, and a
    // picture the user put among the earlier export's.
    Tree earlierExport() {
        EXPECT_TRUE(run().siteFileWritten);
        temp.write("Flying sites/meadow/notes.txt", "the user's notes");
        std::filesystem::create_directories(site("photos"));
        temp.write("Flying sites/meadow/photos/a.jpg", "a photo");
        temp.write("Flying sites/meadow/high/own.dds", "the user's picture");
        input.faces[0] = face(0xFF806040);
        input.cubemap = cube(0xFF445566);
        input.site.siteName = "Meadow in rain";
        return testsupport::folderTree(input.folder);
    }

    OwnStampBook stamps;
    testsupport::TempFolder temp;
    tbSiteExportInput input;
    std::function<void(float)> onProgress;
};

}  // namespace sitetest
