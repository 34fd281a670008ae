// Reading part of an open file through one small buffer, for whatever takes
// its bytes in pieces (the hashes of a file's bytes): a file of any size
// costs no more memory than the buffer.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>

// Hands what the open file `fd` holds from `from` up to `to` (to its end
// when -1) to `take`, piece by piece in order; false when it cannot be read
// or ends before `to`.
bool tbReadFilePieces(int fd, off_t from, off_t to, const std::function<void(std::string_view)>& take);
