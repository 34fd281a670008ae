/*
 * Writes and reads the export's record as text: a fixed first line, a "site " line with the
 * escaped site name, then one line for each file holding its size, its named hash and its escaped
 * name. Reading refuses any text over the size cap, cut short, with an unknown hash or a malformed
 * number or escape, a name outside the site folder and its picture folders, or a name given twice.
 * tbSiteRecordWord and tbSiteRecordFileFromWord pack one file's hash and size into a single
 * colon-separated word for a stamp's outcome.
 */
#include "app/site/tbSiteExportRecord.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <set>

namespace {

constexpr std::string_view kFirstLine = "tolvane-site-record 3";
constexpr std::string_view kSiteKey = "site ";

// Each hash's name in the text, in the order of tbSiteRecordHash.
constexpr std::string_view kHashNames[] = {"fnv1a64", "xxh64"};
// Keeps the names in step with the enum: a kind added without a name stops the build.
static_assert(std::size(kHashNames) == size_t(tbSiteRecordHash::Xxh64) + 1);
// Sixteen hex digits hold every 64-bit value; hashes are written zero-padded to exactly that many.
constexpr size_t kHashDigits = 16;

// The one place a name may lie: the site folder or one of its picture
// folders; never a path that leaves it or names a folder.
bool isPlainName(std::string_view name) {
    const size_t slash = name.find('/');
    std::string_view leaf = name;
    if (slash != std::string_view::npos) {
        const std::string_view folder = name.substr(0, slash);
        // Only one level below the site is allowed: "high/a/b" fails on the slash left in the
        // leaf, and "other/a" fails here.
        if (folder != "high" && folder != "medium") return false;
        leaf = name.substr(slash + 1);
    }
    return !leaf.empty() && leaf != "." && leaf != ".." && leaf.find('/') == std::string_view::npos &&
           leaf.find('\0') == std::string_view::npos;
}

// Escaping only the backslash and the newline keeps each name on one line and lets it be read
// back: a name holding a newline is written as a backslash followed by "n".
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
        // A lone trailing backslash, or an escape such as "\t", refuses the whole text, so only
        // what `escaped` writes is read back.
        if (++i == text.size()) return std::nullopt;
        if (text[i] == '\\') name += '\\';
        else if (text[i] == 'n') name += '\n';
        else return std::nullopt;
    }
    return name;
}

// Reads one number of `base` ending at `end` (or at the end of `line`)
// from the front of `line`, and the separator after it.
template <typename Number>
bool takeNumber(std::string_view& line, Number& value, char end, int base = 10) {
    size_t stop = line.find(end);
    if (stop == std::string_view::npos) stop = line.size();
    // from_chars takes a '-' for signed types, so a leading sign is refused here by hand, as is an
    // empty number: "-5 " and " " both fail.
    if (stop == 0 || line[0] == '+' || line[0] == '-') return false;
    const auto [past, error] = std::from_chars(line.data(), line.data() + stop, value, base);
    if (error != std::errc() || past != line.data() + stop) return false;
    // The min keeps a number that ends the line from removing one byte more than the line holds.
    line.remove_prefix(std::min(stop + 1, line.size()));
    return true;
}

// Reads a named hash ("xxh64:<digits>") and the separator `end` after it
// from the front of `line`.
bool takeHash(std::string_view& line, tbSiteRecordHash& kind, uint64_t& hash, char end) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    const auto* known = std::find(std::begin(kHashNames), std::end(kHashNames), line.substr(0, colon));
    if (known == std::end(kHashNames)) return false;
    kind = tbSiteRecordHash(known - std::begin(kHashNames));
    line.remove_prefix(colon + 1);
    // Exactly 16 digits must stand before `end`: "xxh64:00ff " fails, and the size test makes sure
    // index 16 exists before it is read.
    if (line.size() <= kHashDigits || line[kHashDigits] != end) return false;
    std::string_view digits = line.substr(0, kHashDigits);
    // `digits` holds no `end`, so takeNumber reads all sixteen characters as one hex number and
    // refuses anything that is not a hex digit.
    if (!takeNumber(digits, hash, end, 16)) return false;
    line.remove_prefix(kHashDigits + 1);
    return true;
}

std::string hashText(const tbSiteRecordFile& file) {
    char text[48];
    // xxh64 and the hash 0xabc give "xxh64:0000000000000abc".
    std::snprintf(text, sizeof text, "%s:%016" PRIx64, kHashNames[size_t(file.hashKind)].data(), file.hash);
    return text;
}

}  // namespace

std::string tbSiteRecordText(const tbSiteRecord& record) {
    std::string text(kFirstLine);
    text += "\n" + std::string(kSiteKey) + escaped(record.site) + "\n";
    for (const tbSiteRecordFile& file : record.files)
        text += std::to_string(file.size) + " " + hashText(file) + " " + escaped(file.name) + "\n";
    return text;
}

std::optional<tbSiteRecord> tbSiteRecordFromText(std::string_view text) {
    if (text.size() > kSiteRecordMostBytes) return std::nullopt;
    const auto takeLine = [&text](std::string_view& line) {
        const size_t end = text.find('\n');
        // The last line must end in a newline too; a text without a final one is refused as cut
        // short.
        if (end == std::string_view::npos) return false;  // cut short
        line = text.substr(0, end);
        text.remove_prefix(end + 1);
        return true;
    };
    std::string_view line;
    if (!takeLine(line) || line != kFirstLine) return std::nullopt;
    if (!takeLine(line) || line.substr(0, kSiteKey.size()) != kSiteKey) return std::nullopt;
    tbSiteRecord record;
    std::optional<std::string> site = unescaped(line.substr(kSiteKey.size()));
    if (!site || site->empty() || site->find('\0') != std::string::npos) return std::nullopt;
    record.site = std::move(*site);
    std::set<std::string> names;
    while (!text.empty()) {
        if (!takeLine(line)) return std::nullopt;
        tbSiteRecordFile file;
        // The name is whatever follows the second space, so it may hold spaces of its own.
        if (!takeNumber(line, file.size, ' ') || !takeHash(line, file.hashKind, file.hash, ' ')) return std::nullopt;
        std::optional<std::string> name = unescaped(line);
        // `names` catches a name given twice, and one such name refuses the whole record.
        if (!name || !isPlainName(*name) || !names.insert(*name).second) return std::nullopt;
        file.name = std::move(*name);
        record.files.push_back(std::move(file));
    }
    return record;
}

// The word reads like "xxh64:0000000000000abc:1024", with the hash first and the size last.
std::string tbSiteRecordWord(const tbSiteRecordFile& file) { return hashText(file) + ":" + std::to_string(file.size); }

std::optional<tbSiteRecordFile> tbSiteRecordFileFromWord(const std::string& name, std::string_view word) {
    tbSiteRecordFile file;
    file.name = name;
    // After the hash, the rest must hold no further colon and must be wholly one number: "1024" is
    // read and leaves the word empty, while "1024x" fails.
    if (!takeHash(word, file.hashKind, file.hash, ':') || word.find(':') != std::string_view::npos ||
        !takeNumber(word, file.size, ':') || !word.empty())
        return std::nullopt;
    return file;
}
