// tbSettingsLock: the one lock under which the editor's settings are read
// and written, shared by every editor of the user.
//
// An editor that ends and a start made meanwhile overlap for a moment: the
// ending one lets go of its claim on the display before it saves its
// settings, and the start becomes the editor in that gap. Without a lock
// the start could read the settings before the ending editor wrote them
// (and write its older copy back at its own exit), or meet a rewrite in
// place half done. So the ending editor takes this lock before it lets go
// of its claim and holds it until its settings are saved, and a start takes
// it before it reads them and holds it while it reads.
//
// The lock is the kernel's (an open file description's write lock on
// "settings.lock" in the editor's own state folder, sys::lockFileWithPatience),
// so it goes with its holder however that ends, kill -9 included: no
// process id or name stands for it, and none is written anywhere. The settings file itself is not locked
// here: a save puts a new file in its place, and the state folder is the
// user's alone.
//
// A start waits for the lock as long as the editor that holds it lives:
// the kernel lists which process holds it (ui::editorHoldingLockOn), and a
// save may wait on a box the user answers in that editor. It tells the
// user at once that it waits, and what the holder does (a stopped editor
// saves nothing until it is continued); the user may give up. A holder
// that is no editor of the user's on this machine (one of another machine
// on a shared home) is waited for a bounded time, as is any holder where
// the caller can tell no one (the ending editor, whose window is gone,
// waiting for a start that reads): the caller then goes on without the
// lock, and the log says so.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <utility>

#include "platform/sys/fileDescriptor.h"
#include "platform/ui/localProcess.h"

// What a wait for the settings lock is told of.
struct tbSettingsWait {
    // The editor that holds the lock; 0 when it is not known.
    pid_t holder = 0;
    // That editor has been stopped (by a signal or a debugger) for a while.
    bool stopped = false;
    std::chrono::milliseconds waited{0};
};

class tbSettingsLock {
public:
    // How long a start waits for a holder that is no editor of the user's
    // on this machine: a save takes well under a second, longer on a busy
    // machine.
    static constexpr std::chrono::milliseconds kStartPatience{60000};
    // How long an ending editor waits for a start that is reading them.
    static constexpr std::chrono::milliseconds kExitPatience{10000};
    static constexpr const char* kFileName = "settings.lock";

    // Told as soon as a take must wait and then about every tenth of a
    // second while it waits; false ends the wait (the user gave up).
    using WaitNotice = std::function<bool(const tbSettingsWait&)>;
    // Finds the editor of the user's on this machine that holds the lock
    // on the file a descriptor is open on; 0 for none. A told wait looks
    // for the holder as it begins, again at once when the editor it found
    // is gone, and only about once a second while it found none.
    using HolderSearch = std::function<pid_t(int fd)>;

    explicit tbSettingsLock(HolderSearch findHolder = ui::editorHoldingLockOn)
        : m_findHolder(std::move(findHolder)) {}

    // Takes the lock unless held already. While another holds it: with
    // `whileWaiting`, waits for as long as that holder is a live editor of
    // the user's, else up to `patience`; without, up to `patience`. True
    // when held.
    bool take(std::chrono::milliseconds patience, const WaitNotice& whileWaiting = {});
    // Lets go of it (nothing when not held).
    void release() { m_lock = sys::FileDescriptor(); }
    bool held() const { return m_lock.isOpen(); }

private:
    HolderSearch m_findHolder;
    sys::FileDescriptor m_lock;
};
