/*
 * Turns a staging record into its text and reads it back, accepting only the exact layout the
 * writer makes. tbStagingRecordText writes the header, the state letter, the id and both stamps,
 * then the folder lines and the file lines. tbReadStagingRecord walks the same order through
 * Reader and refuses any byte out of place, any id that is not letters and digits, and any name
 * that tbIsStagedName or tbIsStagedFolder turns down. The state letter comes straight after the
 * fixed header, so its offset is the header's length.
 */
#include "app/site/tbStagingRecord.h"

#include <algorithm>
#include <charconv>

namespace {

// The header ends just before the state letter, so changing its length moves the place where the
// state letter is written in one step.
constexpr std::string_view kHeader = "tolvane export record 2\nstate ";

// The length comes first, so a name may hold spaces or newlines: "high/a.png" is written as
// "10:high/a.png".
std::string counted(const std::string& name) { return std::to_string(name.size()) + ":" + name; }

std::string stampText(const tbStagingRecord::Stamp& stamp) {
    return std::to_string(stamp.device) + " " + std::to_string(stamp.inode);
}

// One component of a name: a file or folder directly in its folder.
bool isPlainName(std::string_view name) {
    // Names that start with the editor's hidden prefix are refused as well, so a record can never
    // name a staging folder or one of the file writer's temporaries.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name.substr(0, kEditorHiddenPrefix.size()) != kEditorHiddenPrefix;
}

// The id in a staging folder's name: letters and digits.
bool isId(std::string_view id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Reads the record's text from its start; each read takes what it read and
// fails on anything it does not expect.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool literal(std::string_view word) {
        if (m_text.substr(0, word.size()) != word) return false;
        m_text.remove_prefix(word.size());
        return true;
    }
    // from_chars takes no leading space or plus sign and, for an unsigned type, no minus, so each
    // stamp field must be plain digits.
    template <class Number>
    bool number(Number& value) {
        const auto [end, error] = std::from_chars(m_text.data(), m_text.data() + m_text.size(), value);
        if (error != std::errc() || end == m_text.data()) return false;
        m_text.remove_prefix(size_t(end - m_text.data()));
        return true;
    }
    bool stamp(tbStagingRecord::Stamp& value) { return number(value.device) && literal(" ") && number(value.inode); }
    bool word(std::string& value, size_t size) {
        if (size > m_text.size()) return false;
        value.assign(m_text.substr(0, size));
        m_text.remove_prefix(size);
        return true;
    }
    // Up to the end of its line, which stays.
    bool token(std::string& value) {
        return word(value, std::min(m_text.find('\n'), m_text.size()));
    }
    // Reads "<length>:<bytes>\n" and takes the bytes by count rather than by scanning, so a
    // newline inside the name belongs to the name.
    bool name(std::string& value) {
        size_t size = 0;
        return number(size) && literal(":") && word(value, size) && literal("\n");
    }
    bool atEnd() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

}  // namespace

bool tbIsStagedName(std::string_view name) {
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) return isPlainName(name);
    // Allows at most one slash: the part before it must be a picture folder and the rest a plain
    // name, so "high/a/b" and "/a" both fail.
    return tbIsStagedFolder(name.substr(0, slash)) && isPlainName(name.substr(slash + 1));
}

bool tbIsStagedFolder(std::string_view name) { return name == kSiteHighFolder || name == kSiteMediumFolder; }

size_t tbStagingStateOffset() { return kHeader.size(); }

std::string tbStagingRecordText(const tbStagingRecord& record) {
    std::string text(kHeader);
    text += static_cast<char>(record.state);
    text += "\nid " + record.id + "\nsite " + stampText(record.site) + "\nstaging " + stampText(record.staging) + "\n";
    for (const std::string& folder : record.folders) text += "folder " + counted(folder) + "\n";
    for (const tbStagingRecord::File& file : record.files)
        text += (file.inPlace ? "into " : "file ") + std::to_string(file.number) + " " + stampText(file.staged) + " " + counted(file.name) + "\n";
    return text;
}

bool tbReadStagingRecord(const std::string& text, tbStagingRecord& record) {
    // The lower bound keeps text[kHeader.size()] in range for the read just below.
    if (text.size() > kStagingRecordMaxBytes || text.size() < kHeader.size() + 2) return false;
    Reader in(text);
    if (!in.literal(kHeader)) return false;
    const char state = text[kHeader.size()];
    if (state != 's' && state != 'c' && state != 'd') return false;
    // The record is cleared only after the header and state pass, so a later failure leaves the
    // fields read so far and callers must go by the return value.
    record = {};
    record.state = static_cast<tbStagingRecord::State>(state);
    in.literal(std::string_view(&state, 1));
    if (!in.literal("\nid ") || !in.token(record.id) || !isId(record.id) || !in.literal("\nsite ") ||
        !in.stamp(record.site) || !in.literal("\nstaging ") || !in.stamp(record.staging) || !in.literal("\n"))
        return false;
    // Folder lines and file lines may come in any order here, although the writer puts every
    // folder line first.
    while (!in.atEnd()) {
        if (in.literal("folder ")) {
            std::string folder;
            if (!in.name(folder) || !tbIsStagedFolder(folder)) return false;
            record.folders.push_back(std::move(folder));
            continue;
        }
        tbStagingRecord::File file;
        file.inPlace = in.literal("into ");
        // from_chars into a signed int accepts "-1", so the explicit check keeps file numbers
        // non-negative.
        if ((!file.inPlace && !in.literal("file ")) || !in.number(file.number) || file.number < 0 || !in.literal(" ") ||
            !in.stamp(file.staged) || !in.literal(" ") || !in.name(file.name) || !tbIsStagedName(file.name))
            return false;
        record.files.push_back(std::move(file));
    }
    return true;
}
