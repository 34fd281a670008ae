#include "app/site/tbInterruptedExports.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

tbStagingRecovery tbRecoverSiteFolders(const std::string& sitesFolder) {
    tbStagingRecovery found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(sitesFolder, error), end; !error && it != end; it.increment(error)) {
        // A site folder may be a link onto another disk, as the export
        // allows; the export's own lock says whether one runs there now.
        const std::string path = it->path().string();
        const tbFileDescriptor site(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!site || ::flock(site.get(), LOCK_EX | LOCK_NB) != 0) continue;
        found.add(tbRecoverAbandonedStaging({site.get(), path}));
    }
    return found;
}

std::string tbRecoveryText(const tbStagingRecovery& recovery) {
    std::string text;
    for (const auto* lines : {&recovery.undone, &recovery.kept})
        for (const std::string& line : *lines) text += (text.empty() ? "" : "\n\n") + line;
    return text;
}
