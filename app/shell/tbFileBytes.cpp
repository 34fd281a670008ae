/*
 * Turns the shared whole-file reader's outcome into a bool with errno set, and the refusal text
 * into the path followed by the reader's words.
 */
#include "app/shell/tbFileBytes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/sys/wholeFile.h"

bool tbReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes, std::string* refusal) {
    const sys::WholeFileRead reading = sys::readWholeFile(path, bytes, maxBytes);
    if (refusal && reading.outcome != sys::WholeFileRead::Outcome::read)
        *refusal = path + sys::wholeFileFailure(reading, maxBytes);
    switch (reading.outcome) {
        case sys::WholeFileRead::Outcome::read: return true;
        case sys::WholeFileRead::Outcome::failed: errno = reading.error; break;
        case sys::WholeFileRead::Outcome::notAFile: errno = S_ISDIR(reading.kind) ? EISDIR : EINVAL; break;
        // A file over the cap is no system failure, so errno is cleared to tell it apart.
        case sys::WholeFileRead::Outcome::tooLarge: errno = 0; break;
    }
    return false;
}
