// A file descriptor closed with its owner, so that no early return of the
// staging code leaves one open (a lock on a staging folder lasts as long as
// its descriptor).
#pragma once

#include <unistd.h>

#include <utility>

class tbOwnDescriptor {
public:
    explicit tbOwnDescriptor(int fd = -1) : m_fd(fd) {}
    ~tbOwnDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    tbOwnDescriptor(tbOwnDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    tbOwnDescriptor& operator=(tbOwnDescriptor other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    explicit operator bool() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // The descriptor is the caller's now.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};
