// The system calls through which the file writer (tbAtomicSave.h) changes
// the disk, one for each step a save can fail at.
//
// The program always uses the system's own. They are behind an interface
// because the failures a user meets (a full disk, an immutable file, a
// failing disk) cannot be made for a test run as root on a healthy disk: a
// test installs calls of its own that fail at a chosen step, for as long
// as it needs them (tests/support/saveFault.h), or stops the process at a
// chosen call to see what a killed save leaves.
//
// Each call gives 0 or the errno code it failed with. `target` is the file
// being saved (as its caller named it), so that installed calls can pick
// the files they fail.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class tbSaveCalls {
public:
    virtual ~tbSaveCalls() = default;

    // Creates the file `name` in the open folder `folder` with openat(2)
    // and `flags`, `mode`; the new descriptor in `fd`.
    virtual int create(const std::string& target, int folder, const char* name, int flags, mode_t mode, int* fd);
    // Writes up to `size` bytes; how many in `written`.
    virtual int write(const std::string& target, int fd, const void* bytes, size_t size, size_t* written);
    // Flushes the file's bytes to the disk (fsync).
    virtual int sync(const std::string& target, int fd);
    // Renames `from` over `to`, both in `folder`.
    virtual int replace(const std::string& target, int folder, const char* from, const char* to);
    // Renames `from` to `to`, both in `folder`, never over anything there
    // (EEXIST): a new file, or the copy of a file's old bytes, takes a name.
    virtual int placeNew(const std::string& target, int folder, const char* from, const char* to);
    // Removes `name` from `folder` (the old bytes kept aside while a file
    // is rewritten in place, once they are no longer needed).
    virtual int remove(const std::string& target, int folder, const char* name);
};

// Writes all of `bytes` through `calls`: 0 or the errno code.
int tbWriteAll(tbSaveCalls& calls, const std::string& target, int fd, const char* bytes, size_t size);

// Copies what `in` holds from its start to `out`'s current place through
// `calls`: 0, the errno code of a failed write, or -1 (with errno) when `in`
// cannot be read. `copied` (when given) gets each piece once it is written.
int tbCopyBytes(tbSaveCalls& calls, const std::string& target, int in, int out,
                const std::function<void(std::string_view)>& copied = {});

// The calls the writer uses now.
tbSaveCalls& tbCurrentSaveCalls();

// Installs `calls` (nullptr: the system's own) and gives back the ones it
// replaces, which installed calls may pass on to.
tbSaveCalls* tbSetSaveCalls(tbSaveCalls* calls);
