// Runs work that might never end (a script that loops, a close that waits on
// one) in a forked child, so a test that meets the fault fails within its
// limit instead of hanging the suite.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Generous for work that ends, on a machine loaded to twice its processors.
inline constexpr int kBoundedChildMs = 120000;

// What `work` gave (a short text) in a forked child; nothing when the child
// did not end within `timeoutMs` (it is then killed) or failed.
inline std::optional<std::string> inBoundedChild(const std::function<std::string()>& work,
                                                 int timeoutMs = kBoundedChildMs) {
    int ends[2];
    if (::pipe(ends) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string said = work();
        const ssize_t n = ::write(ends[1], said.data(), said.size());
        ::_exit(n == ssize_t(said.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string said;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (child > 0 && !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{ends[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n > 0) said.append(buffer, size_t(n));
        ended = n == 0;
    }
    ::close(ends[0]);
    if (child < 0) return std::nullopt;
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

}  // namespace testsupport
