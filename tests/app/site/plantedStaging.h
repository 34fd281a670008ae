// Folders named like an export's staging folder, planted in a site folder as
// an unpacked archive leaves them (the user's own, mode 0700, a record and
// files inside), either stamped as the export's own would be for that very
// folder (in its record and in the user's stamp book), or with a record as
// it was for the folder it was copied from.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/site/tbStagingFolder.h"
#include "app/site/tbStagingRecord.h"
#include "platform/sys/stamps.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace sitetest {

// A stamp book of the test's own for as long as it lives, so that no stamp
// goes into the user's.
struct OwnStampBook {
    testsupport::TempFolder folder;
    testsupport::ScopedEnv env{"XDG_STATE_HOME", folder.path()};
};

// A staging folder's name with an id of 32 hex digits, all `digit`.
inline std::string stagingName(char digit) { return kStagingPrefix + std::string(32, digit); }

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
        record.id = name.substr(name.rfind('-') + 1);
        record.site = stampOf(site);
        record.staging = stampOf(folder);
        const sys::FileDescriptor siteFd(::open(site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const sys::FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::optional<sys::Stamp> stamp = sys::stampOf(kStagingStampKind, record.id, siteFd.get(),
                                                             kStagingPrefix + record.id, folderFd.get(), nullptr, site);
        tbSaveStamps().record(*stamp, true);
    }
    std::ofstream(folder + "/" + kStagingRecordName, std::ios::binary) << tbStagingRecordText(record);
}

}  // namespace sitetest
