#include "app/site/tbSiteExportRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <set>
#include <type_traits>

#include "platform/sys/fileDescriptor.h"

namespace {

constexpr std::string_view kFirstLine = "tolvane-site-record 2";
// The earlier exports' record: its hashes are FNV-1a 64, unnamed.
constexpr std::string_view kFirstLineFnv = "tolvane-site-record 1";

// Each hash's name in the text, in the order of tbSiteRecordHash.
constexpr std::string_view kHashNames[] = {"fnv1a64", "xxh64"};
static_assert(std::size(kHashNames) == size_t(tbSiteRecordHash::Xxh64) + 1);
constexpr size_t kHashDigits = 16;

// The one place a name may lie: the site folder or one of its picture
// folders; never a path that leaves it or names a folder.
bool isPlainName(std::string_view name) {
    const size_t slash = name.find('/');
    std::string_view leaf = name;
    if (slash != std::string_view::npos) {
        const std::string_view folder = name.substr(0, slash);
        if (folder != "high" && folder != "medium") return false;
        leaf = name.substr(slash + 1);
    }
    return !leaf.empty() && leaf != "." && leaf != ".." && leaf.find('/') == std::string_view::npos &&
           leaf.find('\0') == std::string_view::npos;
}

std::string escaped(const std::string& name) {
    std::string text;
    for (const char c : name) {
        if (c == '\\') text += "\\\\";
        else if (c == '\n') text += "\\n";
        else text += c;
    }
    return text;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        if (text[i] == '\\') name += '\\';
        else if (text[i] == 'n') name += '\n';
        else return std::nullopt;
    }
    return name;
}

// Reads one number of `base` and the space after it from the front of
// `line`.
template <typename Number>
bool takeNumber(std::string_view& line, Number& value, int base = 10) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || space == 0) return false;
    if (line[0] == '+' || (line[0] == '-' && std::is_unsigned_v<Number>)) return false;
    const auto [end, error] = std::from_chars(line.data(), line.data() + space, value, base);
    if (error != std::errc() || end != line.data() + space) return false;
    line.remove_prefix(space + 1);
    return true;
}

// Reads one hash and the space after it from the front of `line`: named
// ("xxh64:<digits>") in a record that names its hashes, else FNV-1a 64's
// digits alone.
bool takeHash(std::string_view& line, bool named, tbSiteRecordHash& kind, uint64_t& hash) {
    kind = tbSiteRecordHash::Fnv1a64;
    if (named) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return false;
        const auto* known = std::find(std::begin(kHashNames), std::end(kHashNames), line.substr(0, colon));
        if (known == std::end(kHashNames)) return false;
        kind = tbSiteRecordHash(known - std::begin(kHashNames));
        line.remove_prefix(colon + 1);
    }
    if (line.size() <= kHashDigits || line[kHashDigits] != ' ') return false;
    std::string_view digits = line.substr(0, kHashDigits + 1);
    if (!takeNumber(digits, hash, 16)) return false;
    line.remove_prefix(kHashDigits + 1);
    return true;
}

}  // namespace

tbSiteRecordFile tbSiteRecordFileOf(const std::string& name, const struct stat& status, tbSiteRecordHash kind,
                                    uint64_t hash) {
    return {name,
            uint64_t(status.st_dev),
            uint64_t(status.st_ino),
            uint64_t(status.st_size),
            int64_t(status.st_mtim.tv_sec),
            int64_t(status.st_mtim.tv_nsec),
            kind,
            hash};
}

bool tbSiteRecordIdentityHolds(const tbSiteRecordFile& recorded, const struct stat& status, uid_t owner) {
    return S_ISREG(status.st_mode) && status.st_uid == owner && uint64_t(status.st_dev) == recorded.device &&
           uint64_t(status.st_ino) == recorded.inode && uint64_t(status.st_size) == recorded.size &&
           int64_t(status.st_mtim.tv_sec) == recorded.modifiedSeconds &&
           int64_t(status.st_mtim.tv_nsec) == recorded.modifiedNanoseconds;
}

std::string tbSiteRecordText(const std::vector<tbSiteRecordFile>& files) {
    std::string text(kFirstLine);
    text += '\n';
    for (const tbSiteRecordFile& file : files) {
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 " %s:%016" PRIx64 " ",
                      file.device, file.inode, file.size, file.modifiedSeconds, file.modifiedNanoseconds,
                      kHashNames[size_t(file.hashKind)].data(), file.hash);
        text += numbers + escaped(file.name) + '\n';
    }
    return text;
}

std::optional<std::vector<tbSiteRecordFile>> tbSiteRecordFromText(std::string_view text) {
    if (text.size() > kSiteRecordMostBytes) return std::nullopt;
    const auto opensWith = [&](std::string_view line) {
        return text.substr(0, line.size()) == line && text.size() > line.size() && text[line.size()] == '\n';
    };
    const bool named = opensWith(kFirstLine);
    if (!named && !opensWith(kFirstLineFnv)) return std::nullopt;
    text.remove_prefix((named ? kFirstLine : kFirstLineFnv).size() + 1);
    std::vector<tbSiteRecordFile> files;
    std::set<std::string> names;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        tbSiteRecordFile file;
        if (!takeNumber(line, file.device) || !takeNumber(line, file.inode) || !takeNumber(line, file.size) ||
            !takeNumber(line, file.modifiedSeconds) || !takeNumber(line, file.modifiedNanoseconds) ||
            file.modifiedNanoseconds < 0 || file.modifiedNanoseconds > 999999999 ||
            !takeHash(line, named, file.hashKind, file.hash))
            return std::nullopt;
        std::optional<std::string> name = unescaped(line);
        if (!name || !isPlainName(*name) || !names.insert(*name).second) return std::nullopt;
        file.name = std::move(*name);
        files.push_back(std::move(file));
    }
    return files;
}

std::optional<std::vector<tbSiteRecordFile>> tbReadSiteRecord(int folder, struct stat& record) {
    const sys::FileDescriptor in(
        ::openat(folder, kSiteRecordName, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!in || ::fstat(in.get(), &record) != 0 || !S_ISREG(record.st_mode) ||
        uint64_t(record.st_size) > kSiteRecordMostBytes)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (ssize_t n; text.size() <= kSiteRecordMostBytes && (n = ::read(in.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        text.append(buffer, size_t(n));
    }
    return tbSiteRecordFromText(text);
}
