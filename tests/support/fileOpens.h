// Counts the files in one folder that are opened while it watches, by name,
// as the kernel tells (inotify's IN_OPEN): how often work reads a file is
// seen with no hook in the program and no tracing. The kernel queues each
// event as the open happens, so what work did before take() is all there.
// Opens with O_PATH are no reads and are not told; opens of the folder
// itself are not counted.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class FileOpens {
public:
    explicit FileOpens(const std::string& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) >= 0;
    }
    ~FileOpens() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // False when the folder could not be watched.
    bool watching() const { return m_watching; }
    // Whether the kernel dropped events (its queue overflowed): then the
    // counts fall short.
    bool overflowed() const { return m_overflowed; }

    // The opens of each file since the watch began or the last take().
    std::map<std::string, int> take() {
        std::map<std::string, int> opens;
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
            if (n <= 0) return opens;
            for (size_t at = 0; at < size_t(n);) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (event->mask & IN_Q_OVERFLOW) m_overflowed = true;
                else if (event->len > 0 && !(event->mask & IN_ISDIR)) ++opens[event->name];
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int m_fd;
    bool m_watching = false;
    bool m_overflowed = false;
};

}  // namespace testsupport
