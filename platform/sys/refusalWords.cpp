/*
 * Builds the sentence ends for a refused file by testing its causes in a fixed order: another
 * user's link, then a kind that is no regular file, a dangling link, a size cap, and last the
 * errno text. The first cause that is set decides the words.
 */
#include "platform/sys/refusalWords.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/sys/folders.h"

namespace sys {

bool isPermissionRefusal(const Refusal& refusal) { return refusal.error == EACCES || refusal.error == EPERM; }

std::string refusedLinkWords(const RefusedLink& link) {
    // An empty link text falls back to words saying the link no longer shows a name.
    return "the link " + link.path + ", which user \"" + userName(link.owner) + "\" made and which leads to " +
           (link.target.empty() ? std::string("a name it no longer shows") : link.target);
}

std::string fileKindName(mode_t kind) {
    switch (kind & S_IFMT) {
        case S_IFREG: return "a file";
        case S_IFDIR: return "a folder";
        case S_IFIFO: return "a named pipe";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        case S_IFSOCK: return "a socket";
        default: return "something that is no file";
    }
}

namespace {

std::string sizeWords(uint64_t bytes) {
    // Sizes round down to whole units: a cap of 67108864 bytes shifted by 20 gives "64 MiB", and
    // 1536 bytes gives "1 KiB".
    if (bytes >= (uint64_t(1) << 20)) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (uint64_t(1) << 10)) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string refusalWords(const Refusal& refusal, RefusedUse use) {
    // The link is tested first, so its words win even when an error code is also set.
    if (!refusal.link.path.empty())
        return " is reached through " + refusedLinkWords(refusal.link) + "; a link another user made is not followed";
    if (refusal.kind) return " is " + fileKindName(refusal.kind) + ", not a file";
    if (refusal.danglingLink) return " is a link that leads nowhere";
    if (refusal.tooLarge) return " is larger than " + sizeWords(refusal.cap) + ", the most such a file may hold";
    const std::string reason = std::string(": ") + std::strerror(refusal.error);
    // EACCES and EPERM get a note saying whether reading or writing was refused.
    if (isPermissionRefusal(refusal))
        return reason + (use == RefusedUse::reading ? " (you may not read it)" : " (you may not write it)");
    return reason;
}

}  // namespace sys
