// Whole files in and out for the editors' project files.
//
// Readers here parse from memory with a checked cursor, so a file is read
// whole first, up to a cap that refuses absurd sizes before allocating, and
// only a regular file is read, never waited on (platform/sys/wholeFile.h).
// Saving goes through the shell's atomic save: a temporary file beside the
// target, every write checked, then a rename over the old file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file into `bytes`; false when it cannot be opened or read,
// is no regular file or is larger than `maxBytes`, with errno the system's
// reason (EISDIR for a folder, EINVAL for anything else that is no regular
// file, 0 for one too large).
// With `refusal`, that is given the path and why it was not read, in the
// one set of words of refusals ("<path> is a named pipe, not a file").
bool tbReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes,
                     std::string* refusal = nullptr);
