#include "platform/ui/localProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/sys/fileDescriptor.h"

namespace ui {

namespace {

// The value after "<key>:" at the start of a line of `text`, else empty.
std::string field(const std::string& text, const char* key) {
    const std::string wanted = std::string("\n") + key + ":";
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

// The whole text of a file of /proc, which tells no size.
std::string procText(const std::string& path) {
    const sys::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::string text;
    if (file.get() < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(file.get(), buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    return text;
}

// The kernel's status text of the process (/proc/<pid>/status).
std::string statusText(pid_t pid) { return procText("/proc/" + std::to_string(pid) + "/status"); }

// Whether process `pid` holds a lock through a descriptor of its own on
// the file `locked` (its device and inode).
bool holdsLockOn(pid_t pid, const struct stat& locked) {
    const std::string process = "/proc/" + std::to_string(pid);
    // A process or descriptor gone meanwhile ends the look, not the program.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(process + "/fd", error), end; !error && entry != end;
         entry.increment(error)) {
        struct stat opened{};
        if (::stat(entry->path().c_str(), &opened) != 0 || opened.st_dev != locked.st_dev ||
            opened.st_ino != locked.st_ino)
            continue;
        if (("\n" + procText(process + "/fdinfo/" + entry->path().filename().string())).find("\nlock:") !=
            std::string::npos)
            return true;
    }
    return false;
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
    process.user = static_cast<uid_t>(number(effective == std::string::npos ? users : users.substr(effective)));
    process.stopped = state[0] == 'T' || state[0] == 't';
    process.switches = number(field(status, "voluntary_ctxt_switches")) +
                       number(field(status, "nonvoluntary_ctxt_switches"));
    process.isThisProgram = sameFile("/proc/self/exe", "/proc/" + std::to_string(pid) + "/exe");
    return process;
}

pid_t editorHoldingLockOn(int fd) {
    struct stat locked{};
    if (::fstat(fd, &locked) != 0) return 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), last; !error && entry != last;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        char* end = nullptr;
        const long pid = std::strtol(name.c_str(), &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        const LocalProcess process = lookAtProcess(static_cast<pid_t>(pid));
        if (process.isThisProgram && process.user == ::geteuid() && holdsLockOn(static_cast<pid_t>(pid), locked))
            return static_cast<pid_t>(pid);
    }
    return 0;
}

void StoppedWatch::look(Clock::time_point now) {
    const LocalProcess seen = lookAtProcess(pid_);
    const bool unmoved = looked_ && seen.exists && seen.stopped && last_.stopped && seen.switches == last_.switches;
    if (!unmoved) stoppedSince_ = now;
    stoppedNow_ = seen.exists && seen.stopped;
    last_ = seen;
    lastLook_ = now;
    looked_ = true;
}

bool StoppedWatch::stoppedFor(std::chrono::milliseconds span) const {
    return looked_ && stoppedNow_ && lastLook_ - stoppedSince_ >= span;
}

}  // namespace ui
