/*
 * Keeps one export record per site in a `site-records` folder under the stamp book's program
 * folder, named by 16 hex digits of a hash of the site's path. A write creates a pending file
 * `<hash>.new-<id>` exclusively and flushes both the file and the folder. Commit renames the
 * pending file over the site's record and unlinks every other pending file of that site. Drop
 * unlinks only the pending file. Reading gathers the files of the record and of every pending file
 * whose stored path equals the site's path exactly. `tbHoldsRecordedBytes` checks an open file
 * against one recorded entry.
 */
#include "app/site/tbSiteRecordStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <optional>

#include "app/site/tbSiteExportHash.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/sys/flush.h"
#include "platform/sys/folderEntries.h"
#include "platform/sys/privateFolder.h"

namespace {

constexpr const char kRecordsFolder[] = "site-records";
constexpr const char kPendingMark[] = ".new-";

// The records' folder in the user's state folder, made when missing.
sys::FileDescriptor recordsFolder(const sys::StampBook& book) {
    // A negative program folder means there is no state folder; the empty descriptor makes readers
    // return nothing and writers return an error.
    if (book.programFolder() < 0) return sys::FileDescriptor();
    return sys::FileDescriptor(sys::openOwnFolderAt(book.programFolder(), kRecordsFolder));
}

std::string recordName(const std::string& sitePath) {
    tbSiteExportHash hash;
    hash.add(sitePath);
    char name[24];
    // The 64-bit hash is printed as exactly 16 zero-padded lowercase hex digits; for example, 0x1f
    // gives "000000000000001f". The 24-byte buffer holds these and the terminator.
    std::snprintf(name, sizeof name, "%016" PRIx64, hash.value());
    return name;
}

std::string pendingName(const std::string& sitePath, const std::string& id) {
    return recordName(sitePath) + kPendingMark + id;
}

bool isPendingOf(const std::string& entry, const std::string& sitePath) {
    const std::string prefix = recordName(sitePath) + kPendingMark;
    // compare(0, n, prefix) is a prefix test; an entry shorter than the prefix never matches.
    return entry.compare(0, prefix.size(), prefix) == 0;
}

// The record in the file `name` of the open folder `folder`, read through a
// small buffer and no further than a record can reach; the user's own
// regular file only.
std::optional<tbSiteRecord> readRecord(int folder, const std::string& name) {
    // O_NONBLOCK keeps a FIFO at this name from stalling the open; O_NOFOLLOW refuses a link.
    const sys::FileDescriptor in(
        ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat status;
    // Only this user's regular file, within the record size limit, is read at all.
    if (!in || ::fstat(in.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        uint64_t(status.st_size) > kSiteRecordMostBytes)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    // Reading stops once the text exceeds the limit, so a file that grew after fstat adds at most
    // one buffer beyond it.
    for (ssize_t n; text.size() <= kSiteRecordMostBytes && (n = ::read(in.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        text.append(buffer, size_t(n));
    }
    return tbSiteRecordFromText(text);
}

}  // namespace

std::vector<tbSiteRecordFile> tbReadSiteRecords(const sys::StampBook& book, const std::string& sitePath) {
    std::vector<tbSiteRecordFile> files;
    const sys::FileDescriptor folder = recordsFolder(book);
    if (!folder) return files;
    for (const std::string& entry : sys::folderEntries(folder.get())) {
        // The name is matched first, so other sites' records are never opened.
        if (entry != recordName(sitePath) && !isPendingOf(entry, sitePath)) continue;
        // Another site's path of the same hash is another site's record.
        const std::optional<tbSiteRecord> record = readRecord(folder.get(), entry);
        // A record that fails to parse, or that names another path, adds nothing.
        if (record && record->site == sitePath) files.insert(files.end(), record->files.begin(), record->files.end());
    }
    return files;
}

int tbWritePendingSiteRecord(const sys::StampBook& book, const std::string& id, const tbSiteRecord& record) {
    const sys::FileDescriptor folder = recordsFolder(book);
    // When errno is still 0, ENOENT is returned, so a failure never reads as success.
    if (!folder) return errno ? errno : ENOENT;
    const std::string name = pendingName(record.site, id);
    const sys::FileDescriptor out(
        ::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out) return errno;
    const std::string text = tbSiteRecordText(record);
    int code = 0;
    for (size_t at = 0; code == 0 && at < text.size();) {
        const ssize_t n = ::write(out.get(), text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 becomes EIO, so the loop cannot spin forever.
        if (n <= 0) code = n < 0 ? errno : EIO;
        else at += size_t(n);
    }
    if (code == 0) code = sys::flushFile(out.get());
    // Flushing the folder after the file makes the new name itself durable.
    if (code == 0) code = sys::flushFolder(folder.get());
    // On any failure the partial pending file is unlinked.
    if (code != 0) ::unlinkat(folder.get(), name.c_str(), 0);
    return code;
}

int tbCommitSiteRecord(const sys::StampBook& book, const std::string& id, const std::string& sitePath) {
    const sys::FileDescriptor folder = recordsFolder(book);
    if (!folder) return errno ? errno : ENOENT;
    const std::string pending = pendingName(sitePath, id);
    // renameat replaces the earlier record in a single step; without a pending file, the errno is
    // returned and no other pending file is touched.
    if (::renameat(folder.get(), pending.c_str(), folder.get(), recordName(sitePath).c_str()) != 0) return errno;
    for (const std::string& entry : sys::folderEntries(folder.get()))
        if (isPendingOf(entry, sitePath)) ::unlinkat(folder.get(), entry.c_str(), 0);
    return sys::flushFolder(folder.get());
}

void tbDropPendingSiteRecord(const sys::StampBook& book, const std::string& id, const std::string& sitePath) {
    const sys::FileDescriptor folder = recordsFolder(book);
    if (folder) ::unlinkat(folder.get(), pendingName(sitePath, id).c_str(), 0);
}

bool tbHoldsRecordedBytes(int fd, const tbSiteRecordFile& file) {
    struct stat status;
    // The size is compared before any byte is hashed, and hashing reads only `file.size` bytes.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || uint64_t(status.st_size) != file.size) return false;
    return tbSiteHashOfFile(file.hashKind, fd, off_t(file.size)) == file.hash;
}
