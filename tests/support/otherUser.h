// Plays an ordinary user in a test run as root, as setpriv and runuser do:
// a forked child drops to the user nobody (and its group) and runs the work,
// so the kernel checks permissions on it as on any user's, and files it
// makes belong to another user than the test's. The user's own state
// folder (where the editor stamps its files) is the one the test names in
// XDG_STATE_HOME when that user may write it, else one of that user's own
// under the system's temporary folder, as a real user has one at home.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;
inline constexpr const char kNobodyStateHome[] = "/tmp/tolvane-tests-nobody-state";

// What `work` gave (a short text) when run in a forked child once
// `prepare` has set it up; "the child failed" when `prepare` failed or the
// child did not end by itself.
inline std::string inChild(const std::function<bool()>& prepare, const std::function<std::string()>& work) {
    int ends[2];
    if (::pipe(ends) != 0) return "the child failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (!prepare()) ::_exit(1);
        const std::string said = work();
        const ssize_t n = ::write(ends[1], said.data(), said.size());
        ::_exit(n == ssize_t(said.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed";
    return said;
}

// Drops the calling process (a forked child) to nobody, with that user's
// own state folder; false when it could not.
inline bool becomeNobody() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) return false;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (!state || ::access(state, W_OK | X_OK) != 0) ::setenv("XDG_STATE_HOME", kNobodyStateHome, 1);
    return true;
}

// What `work` gave (a short text) when run as nobody; "the child failed"
// when it could not drop to that user or did not end by itself.
inline std::string asNobody(const std::function<std::string()>& work) { return inChild(becomeNobody, work); }

}  // namespace testsupport
