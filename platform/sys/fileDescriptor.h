// An open file descriptor that is closed when it goes, so that no early
// return leaves one open: a path walk, a lock and a stamped copy each hold a
// folder and a file at once and may give up at any step.
#pragma once

#include <unistd.h>

#include <utility>

namespace sys {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return isOpen(); }
    // The descriptor is the caller's now.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

}  // namespace sys
