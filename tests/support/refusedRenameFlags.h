// Makes the kernel look like the NFS or CIFS client: while a
// RefusedRenameFlags lives, every renameat2 the test binary makes with any
// flag (RENAME_NOREPLACE, RENAME_EXCHANGE, ...) fails with EINVAL, as those
// clients refuse them; a plain one (no flags) still renames. No file system
// of that kind can be mounted for a test run, so the binary's own renameat2
// stands in front of the C library's (refusedRenameFlags.cpp): a test that
// names this class links it in.
#pragma once

namespace testsupport {

class RefusedRenameFlags {
public:
    RefusedRenameFlags();
    ~RefusedRenameFlags();
    RefusedRenameFlags(const RefusedRenameFlags&) = delete;
    RefusedRenameFlags& operator=(const RefusedRenameFlags&) = delete;

    // How many renames with a flag were refused while it lived.
    int refused() const;
};

}  // namespace testsupport
