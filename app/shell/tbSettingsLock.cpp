#include "app/shell/tbSettingsLock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/shell/tbKeptBytes.h"
#include "engine/core/simApplicationLog.h"
#include "platform/sys/fileLock.h"
#include "platform/sys/stamps.h"

bool tbSettingsLock::take(std::chrono::milliseconds patience, const std::function<void()>& onWait) {
    if (held()) return true;
    // Beside the stamp book, which it does not make: a start stamps nothing.
    const sys::StampBook state = tbSaveStamps(sys::StampBookOpening::folderOnly);
    if (state.programFolder() < 0) {
        simLog("the settings are not locked: the editor's state folder is not open (" + state.whyNotOpen() + ")\n");
        return false;
    }
    sys::FileDescriptor lock(
        ::openat(state.programFolder(), kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (!lock) {
        simLog("the settings are not locked: " + state.programFolderPath() + "/" + kFileName + ": " +
               std::strerror(errno) + "\n");
        return false;
    }
    int code = sys::lockFileWithPatience(lock.get(), std::chrono::milliseconds(0));
    if (code == EWOULDBLOCK) {
        simLog("another editor holds the settings: waiting for it...\n");
        if (onWait) onWait();
        code = sys::lockFileWithPatience(lock.get(), patience);
    }
    if (code != 0) {
        simLog(std::string("the settings are not locked: ") +
               (code == EWOULDBLOCK ? "another editor held them all the time allowed" : std::strerror(code)) + "\n");
        return false;
    }
    m_lock = std::move(lock);
    return true;
}
