/*
 * Reads what the kernel's /proc tells of one process and records whether it exists, its effective
 * user, its stop state and its context-switch count. It also records whether it runs the same
 * executable as this process. StoppedWatch calls lookAtProcess at each look and keeps the first
 * time of an unbroken run of stopped looks whose switch count never changed.
 */
#include "platform/ui/localProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sys/fileDescriptor.h"

namespace ui {

namespace {

// The kernel's status text of the process (/proc/<pid>/status), read whole:
// the files of /proc tell no size, so it is read to its end.
std::string statusText(pid_t pid) {
    const sys::FileDescriptor file(
        ::open(("/proc/" + std::to_string(pid) + "/status").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::string text;
    // A process that is gone or cannot be opened gives empty text, so lookAtProcess leaves
    // `exists` false.
    if (file.get() < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(file.get(), buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    return text;
}

// The value after "<key>:" at the start of a line of `text`, else empty.
std::string field(const std::string& text, const char* key) {
    const std::string wanted = std::string("\n") + key + ":";
    // The leading newline lets a key on the first line match. For "State:\tS" the prefixed text
    // matches "\nState:" at 0, and the value search starts at text index 6, skips the tab and
    // takes "S".
    const size_t at = ("\n" + text).find(wanted);
    if (at == std::string::npos) return {};
    const size_t begin = text.find_first_not_of(" \t", at + wanted.size() - 1);
    if (begin == std::string::npos) return {};
    const size_t end = text.find('\n', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

unsigned long long number(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

bool sameFile(const char* a, const std::string& b) {
    struct stat first{};
    struct stat second{};
    return ::stat(a, &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

LocalProcess lookAtProcess(pid_t pid) {
    LocalProcess process;
    if (pid <= 0) return process;
    const std::string status = statusText(pid);
    const std::string state = field(status, "State");
    const std::string users = field(status, "Uid");
    if (state.empty() || users.empty()) return process;
    process.exists = true;
    // Real, effective, saved and file-system user: the second.
    const size_t effective = users.find_first_of(" \t");
    // For "1000\t1001\t1000\t1000" the text from the first tab is parsed; strtoull skips the tab
    // and stops at the next one, giving 1001.
    process.user = static_cast<uid_t>(number(effective == std::string::npos ? users : users.substr(effective)));
    process.stopped = state[0] == 'T' || state[0] == 't';
    process.switches = number(field(status, "voluntary_ctxt_switches")) +
                       number(field(status, "nonvoluntary_ctxt_switches"));
    // Device and inode are compared, not paths; a stat the kernel refuses gives false.
    process.isThisProgram = sameFile("/proc/self/exe", "/proc/" + std::to_string(pid) + "/exe");
    return process;
}

void StoppedWatch::look(Clock::time_point now) {
    const LocalProcess seen = lookAtProcess(pid_);
    // Any look that is not stopped, or whose switch count moved, restarts the stopped run at this
    // look.
    const bool unmoved = looked_ && seen.exists && seen.stopped && last_.stopped && seen.switches == last_.switches;
    if (!unmoved) stoppedSince_ = now;
    stoppedNow_ = seen.exists && seen.stopped;
    last_ = seen;
    lastLook_ = now;
    looked_ = true;
}

bool StoppedWatch::stoppedFor(std::chrono::milliseconds span) const {
    // With looks at 0, 500 and 1000 ms all stopped and unmoved, stoppedSince_ stays at 0 and
    // stoppedFor(1000 ms) holds; a count change at 500 restarts it there.
    return looked_ && stoppedNow_ && lastLook_ - stoppedSince_ >= span;
}

}  // namespace ui
