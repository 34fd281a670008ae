/*
 * Reads with pread at a moving offset, leaving the descriptor's file position untouched, through
 * one reused 64 KiB buffer.
 */
#include "app/shell/tbFilePieces.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

bool tbReadFilePieces(int fd, off_t from, off_t to, const std::function<void(std::string_view)>& take) {
    std::vector<char> buffer(1 << 16);
    while (to < 0 || from < to) {
        const size_t want = to < 0 ? buffer.size() : size_t(std::min<off_t>(to - from, off_t(buffer.size())));
        const ssize_t n = ::pread(fd, buffer.data(), want, from);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // End of file: fine when reading to the end (-1), a short file otherwise.
        if (n == 0) return to < 0;
        take(std::string_view(buffer.data(), size_t(n)));
        from += n;
    }
    return true;
}
