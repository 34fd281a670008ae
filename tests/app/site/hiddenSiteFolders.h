// Hidden folders beside a site folder, planted as an export cut short
// leaves them (a folder of the user's, mode 0700, stamped in the user's
// stamp book as the export stamps its own) or as an unpacked archive leaves
// a look-alike (the same, unstamped); and a stamp book of the test's own.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/shell/tbKeptBytes.h"
#include "app/site/tbSiteExportFolders.h"
#include "app/site/tbSiteExportHash.h"
#include "app/site/tbSiteExportRecord.h"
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

// A hidden folder's name: `prefix` and an id of 32 hex digits, all `digit`.
inline std::string hiddenName(const char* prefix, char digit) { return prefix + std::string(32, digit); }

// The note a replaced file's stamp keeps of the file `name` holding
// `bytes`, as the export's record gave it: what proves it the export's.
inline std::string recordedWord(const std::string& name, const std::string& bytes) {
    tbSiteExportHash hash;
    hash.add(bytes);
    return tbSiteRecordWord({name, bytes.size(), tbSiteRecordHash::Xxh64, hash.value()});
}

// Stamps the entry `name` of the folder `folder` as `kind`, belonging to
// the site at `site`, with the note `outcome`.
inline void stamp(const std::string& folder, const std::string& name, const char* kind, const std::string& site,
                  const std::string& outcome = {}) {
    const sys::FileDescriptor where(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const sys::FileDescriptor entry(::openat(where.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    std::optional<sys::Stamp> made =
        sys::stampOf(kind, sys::newStampId(), where.get(), name, entry.get(), nullptr, site);
    made->outcome = outcome;
    tbSaveStamps().record(*made, true);
}

// Makes `parent`/`name` (mode 0700) holding `files`, stamped as `kind` for
// the site `site` unless `kind` is null.
inline void plantHidden(const std::string& parent, const std::string& name, const char* kind, const std::string& site,
                        const std::map<std::string, std::string>& files = {}) {
    namespace fs = std::filesystem;
    const std::string folder = parent + "/" + name;
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    for (const auto& [file, bytes] : files) {
        fs::create_directories(fs::path(folder + "/" + file).parent_path());
        std::ofstream(folder + "/" + file, std::ios::binary) << bytes;
    }
    if (kind) stamp(parent, name, kind, site);
}

}  // namespace sitetest
