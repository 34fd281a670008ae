// Folders named like an export's staging folder, planted in a site folder as
// an unpacked archive leaves them (the user's own, mode 0700, a record and
// files inside), with a record stamped either as the export's own would be
// for that very folder or as it was for the folder it was copied from.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/site/tbStagingRecord.h"

namespace sitetest {

inline tbStagingRecord::Stamp stampOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return {uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

// Makes `site`/`name` holding `files`, then its record: `record` with the
// stamp of this folder when `stamped`, as it stands otherwise.
inline void plantStaging(const std::string& site, const std::string& name, tbStagingRecord record, bool stamped,
                         const std::map<std::string, std::string>& files = {}) {
    namespace fs = std::filesystem;
    const std::string folder = site + "/" + name;
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    for (const auto& [file, bytes] : files) std::ofstream(folder + "/" + file, std::ios::binary) << bytes;
    if (stamped) {
        record.id = name.substr(name.size() - 6);
        record.site = stampOf(site);
        record.staging = stampOf(folder);
    }
    std::ofstream(folder + "/" + kStagingRecordName, std::ios::binary) << tbStagingRecordText(record);
}

}  // namespace sitetest
