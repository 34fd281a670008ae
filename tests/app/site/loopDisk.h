// A file system in an image file of a test's own, attached to a loop device
// and mounted, for as long as it lives: the same disk can be detached and
// attached again, when it gets another device number, as a USB disk
// plugged in again does. Attaching and mounting need root and mkfs.ext4; a
// test without them skips (mounted() is false).
#pragma once

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <string>

#include "platform/sys/fileDescriptor.h"

namespace sitetest {

// Makes an ext4 image of 16 MiB at `image`; false when it cannot be made.
inline bool makeDiskImage(const std::string& image) {
    std::ofstream(image, std::ios::binary | std::ios::trunc);
    std::error_code error;
    std::filesystem::resize_file(image, 16 << 20, error);
    return !error && std::system(("mkfs.ext4 -q -F '" + image + "' >/dev/null 2>&1").c_str()) == 0;
}

class LoopDisk {
public:
    // Attaches `image` to a free loop device and mounts it at `at`.
    LoopDisk(const std::string& image, const std::string& at) : m_at(at) {
        const sys::FileDescriptor control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
        const int number = control ? ::ioctl(control.get(), LOOP_CTL_GET_FREE) : -1;
        if (number < 0) return;
        const std::string device = "/dev/loop" + std::to_string(number);
        m_loop = sys::FileDescriptor(::open(device.c_str(), O_RDWR | O_CLOEXEC));
        const sys::FileDescriptor file(::open(image.c_str(), O_RDWR | O_CLOEXEC));
        if (!m_loop || !file || ::ioctl(m_loop.get(), LOOP_SET_FD, file.get()) != 0) {
            m_loop = sys::FileDescriptor();
            return;
        }
        std::filesystem::create_directories(at);
        m_mounted = ::mount(device.c_str(), at.c_str(), "ext4", 0, nullptr) == 0;
    }
    ~LoopDisk() {
        unmount();
        if (m_loop) ::ioctl(m_loop.get(), LOOP_CLR_FD, 0);
    }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    bool mounted() const { return m_mounted; }
    // Unmounts it, keeping the device attached: the next disk attached
    // meanwhile gets another number.
    void unmount() {
        if (m_mounted) ::umount2(m_at.c_str(), 0);
        m_mounted = false;
    }

private:
    std::string m_at;
    sys::FileDescriptor m_loop;
    bool m_mounted = false;
};

}  // namespace sitetest
