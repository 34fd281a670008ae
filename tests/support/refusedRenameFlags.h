// Makes renameat2 refuse the flags a file system cannot honour, as Linux's
// NFS and CIFS clients refuse every flag (EINVAL): while a
// RefusedRenameFlags lives, a rename with any of its flags fails with
// EINVAL and moves nothing; other renames pass to the C library. The test
// executable's own renameat2 stands in for the library's (the platform
// code's calls bind to it), so no code under test knows of it; a forked
// child keeps the refusal its parent had.
#pragma once

namespace testsupport {

class RefusedRenameFlags {
public:
    explicit RefusedRenameFlags(unsigned flags);
    ~RefusedRenameFlags();
    RefusedRenameFlags(const RefusedRenameFlags&) = delete;
    RefusedRenameFlags& operator=(const RefusedRenameFlags&) = delete;

private:
    unsigned m_previous;
};

}  // namespace testsupport
