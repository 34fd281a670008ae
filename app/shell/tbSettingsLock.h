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
// process id or name stands for it. The settings file itself is not locked
// here: a save puts a new file in its place, and the state folder is the
// user's alone.
//
// Waiting is bounded: a holder that keeps the lock all the patience long
// (stopped, or showing a box) is no reason never to start or never to end;
// the caller then goes on without the lock, and the log says so.
#pragma once

#include <chrono>
#include <functional>

#include "platform/sys/fileDescriptor.h"

class tbSettingsLock {
public:
    // How long a start waits for an ending editor to save its settings: a
    // save takes well under a second, longer on a busy machine.
    static constexpr std::chrono::milliseconds kStartPatience{60000};
    // How long an ending editor waits for a start that is reading them.
    static constexpr std::chrono::milliseconds kExitPatience{10000};
    static constexpr const char* kFileName = "settings.lock";

    // Takes the lock unless held already, waiting up to `patience` while
    // another editor holds it; `onWait` runs once, before the wait, when it
    // must wait. True when held.
    bool take(std::chrono::milliseconds patience, const std::function<void()>& onWait = {});
    // Lets go of it (nothing when not held).
    void release() { m_lock = sys::FileDescriptor(); }
    bool held() const { return m_lock.isOpen(); }

private:
    sys::FileDescriptor m_lock;
};
