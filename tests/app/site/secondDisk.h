// A tmpfs of its own under a test's folder, for as long as it lives: a
// second file system, as a site folder on another disk or behind a mount
// has. Mounting needs root; a test without it skips.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace sitetest {

class SecondDisk {
public:
    explicit SecondDisk(const std::string& at) : m_at(at) {
        std::filesystem::create_directories(at);
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=8m") == 0;
    }
    ~SecondDisk() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    SecondDisk(const SecondDisk&) = delete;
    SecondDisk& operator=(const SecondDisk&) = delete;

    bool mounted() const { return m_mounted; }

private:
    std::string m_at;
    bool m_mounted = false;
};

}  // namespace sitetest
