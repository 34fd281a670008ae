#include "app/shell/tbSaveOrTell.h"

#include <filesystem>
#include <system_error>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbErrorBox.h"

std::string tbNotWrittenText(const std::string& failedTo, const std::string& path, const std::string& reason,
                             bool unchanged) {
    return failedTo + " " + path + ":\n" + reason + (unchanged ? "\nThe file that was there is unchanged." : "");
}

bool tbSaveOrTell(const std::string& path, std::string_view bytes, const std::string& title,
                  const std::string& failedTo) {
    // Looked at before the save: once it has failed, a file at the name may
    // be one it left.
    std::error_code existsError;
    const bool replacing = std::filesystem::is_regular_file(path, existsError);
    std::string error;
    const tbSaveFailureWatch watch;
    if (tbSaveFileAtomically(path, bytes, &error)) return true;
    // Said only where the writer knows it.
    const bool unchanged = replacing && watch.first() && watch.first()->unchanged;
    tbErrorBox(title, tbNotWrittenText(failedTo, path, error, unchanged));
    return false;
}
