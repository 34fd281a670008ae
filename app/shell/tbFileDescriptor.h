// An open file descriptor that is closed when it goes, so that no early return
// leaves one open: the file writer's steps (tbAtomicSave.h) hold a folder, a
// target and a temporary at once and may give up at any of them, and a lock
// on the site export's staging folder lasts as long as its descriptor.
#pragma once

#include <unistd.h>

#include <utility>

class tbFileDescriptor {
public:
    explicit tbFileDescriptor(int fd = -1) : m_fd(fd) {}
    ~tbFileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    tbFileDescriptor(tbFileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    tbFileDescriptor& operator=(tbFileDescriptor&& other) noexcept {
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
