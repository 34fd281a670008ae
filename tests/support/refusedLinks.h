// Makes the file system look like FAT or exFAT (a USB stick), or a
// teammate's file under the kernel's protected_hardlinks: while a
// RefusedLinks lives, every linkat the test binary makes fails with EPERM,
// as vfat refuses a second name. No such file system can be mounted for a
// test run, so the binary's own linkat stands in front of the C library's
// (refusedLinks.cpp), as refusedRenameFlags.cpp does for renameat2: a test
// that names this class links it in.
#pragma once

namespace testsupport {

class RefusedLinks {
public:
    RefusedLinks();
    ~RefusedLinks();
    RefusedLinks(const RefusedLinks&) = delete;
    RefusedLinks& operator=(const RefusedLinks&) = delete;

    // How many links were refused while it lived.
    int refused() const;
};

}  // namespace testsupport
