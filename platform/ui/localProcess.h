// What this machine's kernel tells of a process by its id (/proc): whether
// it is there, whose it is, whether it runs this very program, and whether
// it is stopped. A later start asks it of the process the X server names
// as the holder of the editor's claim, to tell an editor that is at work
// but slow from one that is stopped, and an editor of the user's from any
// other client.
//
// A process id the server tells is one of the server's machine (and
// namespace); the look trusts it only as far as this system confirms it:
// a process that runs the very file this one runs, under this user, is an
// editor of the user's, whatever its name or window says.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace ui {

struct LocalProcess {
    // /proc shows it: it runs on this machine, in sight of this process.
    bool exists = false;
    // Its effective user.
    uid_t user = 0;
    // Its executable is the file this process runs (the same device and
    // inode); false where the kernel does not let this user see it.
    bool isThisProgram = false;
    // Stopped by a signal or held by a tracer ('T' or 't').
    bool stopped = false;
    // The context switches of its main thread so far: any run it made
    // between two looks changes them, however short.
    unsigned long long switches = 0;
};

// One look at the process `pid` (nothing exists for an id of 0 or less).
LocalProcess lookAtProcess(pid_t pid);

// Whether a process stays stopped, from looks made at times the caller
// gives: it counts as stopped for as long as it was stopped at every look
// and made no run between them. A process stopped and continued in turns
// (held back by a busy machine or a tool) is thus never taken for one that
// was left stopped, even when each look finds it stopped.
class StoppedWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit StoppedWatch(pid_t pid) : pid_(pid) {}

    // Looks at the process now (`now` is the time of the look).
    void look(Clock::time_point now);
    // True once it has been seen stopped, without a run, for `span` up to
    // the last look; false before two looks.
    bool stoppedFor(std::chrono::milliseconds span) const;

private:
    pid_t pid_;
    bool looked_ = false;
    LocalProcess last_;
    // The first look of the run of looks that found it stopped and unmoved.
    Clock::time_point stoppedSince_{};
    Clock::time_point lastLook_{};
    bool stoppedNow_ = false;
};

}  // namespace ui
