#include "app/shell/tbSettingsLock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "app/shell/tbKeptBytes.h"
#include "engine/core/simApplicationLog.h"
#include "platform/sys/fileLock.h"
#include "platform/sys/stamps.h"
#include "platform/ui/localProcess.h"

namespace {

// How often a waiting take asks for the lock again and looks at its holder.
constexpr std::chrono::milliseconds kLookEvery{100};
// How long an editor holding the lock must be seen stopped, with no run
// between looks, to be told as stopped: one a busy machine holds back
// runs now and then.
constexpr std::chrono::milliseconds kStoppedFor{2000};

// How many looks pass between two searches for the holder while none of
// the user's editors here holds the lock (one of another machine, on a
// shared home): each search reads every process's descriptors, and a
// holder that is none now seldom becomes one.
constexpr int kLooksPerSearch = 10;

// Waits for the lock on `fd`, which another holds now (see the header): 0,
// EWOULDBLOCK when the patience ran out, ECANCELED when the user gave up,
// or the errno code of another failure.
int waitForLock(int fd, std::chrono::milliseconds patience, const tbSettingsLock::WaitNotice& whileWaiting,
                const tbSettingsLock::HolderSearch& findHolder) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    pid_t holder = 0;
    std::optional<ui::StoppedWatch> watch;
    int looksSinceSearch = 0;
    for (;;) {
        const int code = sys::lockFileWithPatience(fd, std::chrono::milliseconds(0));
        if (code != EWOULDBLOCK) return code;
        const Clock::time_point now = Clock::now();
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - began);
        if (whileWaiting) {
            // Looked up again at once when the editor seen last is gone
            // (its id may be another process's by now): another editor may
            // have taken the lock from it.
            bool gone = false;
            if (holder != 0) {
                const ui::LocalProcess seen = ui::lookAtProcess(holder);
                gone = !seen.exists || !seen.isThisProgram;
            }
            if (!watch || gone || (holder == 0 && ++looksSinceSearch >= kLooksPerSearch)) {
                holder = findHolder(fd);
                watch.emplace(holder);
                looksSinceSearch = 0;
            }
            watch->look(now);
            if (holder == 0 && waited >= patience) return EWOULDBLOCK;
            if (!whileWaiting({holder, holder != 0 && watch->stoppedFor(kStoppedFor), waited})) return ECANCELED;
        } else if (waited >= patience) {
            return EWOULDBLOCK;
        }
        std::this_thread::sleep_for(kLookEvery);
    }
}

}  // namespace

bool tbSettingsLock::take(std::chrono::milliseconds patience, const WaitNotice& whileWaiting) {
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
        code = waitForLock(lock.get(), patience, whileWaiting, m_findHolder);
    }
    if (code != 0) {
        const char* why = code == EWOULDBLOCK  ? "another editor held them all the time allowed"
                          : code == ECANCELED ? "the user stopped waiting for the editor that held them"
                                              : std::strerror(code);
        simLog(std::string("the settings are not locked: ") + why + "\n");
        return false;
    }
    m_lock = std::move(lock);
    return true;
}
