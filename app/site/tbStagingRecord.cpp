#include "app/site/tbStagingRecord.h"

#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view kHeader = "tolvane export record 1\nstate ";

std::string counted(const std::string& path) { return std::to_string(path.size()) + ":" + path; }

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
    template <class Number>
    bool number(Number& value) {
        const auto [end, error] = std::from_chars(m_text.data(), m_text.data() + m_text.size(), value);
        if (error != std::errc() || end == m_text.data()) return false;
        m_text.remove_prefix(size_t(end - m_text.data()));
        return true;
    }
    bool path(std::string& value) {
        size_t size = 0;
        if (!number(size) || !literal(":") || size == 0 || size > m_text.size()) return false;
        value.assign(m_text.substr(0, size));
        m_text.remove_prefix(size);
        return literal("\n");
    }
    bool atEnd() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

}  // namespace

size_t tbStagingStateOffset() { return kHeader.size(); }

std::string tbStagingRecordText(const tbStagingRecord& record) {
    std::string text(kHeader);
    text += static_cast<char>(record.state);
    text += '\n';
    for (const std::string& folder : record.folders) text += "folder " + counted(folder) + "\n";
    for (const tbStagingRecord::File& file : record.files)
        text += "file " + std::to_string(file.number) + " " + std::to_string(file.device) + " " +
                std::to_string(file.inode) + " " + counted(file.target) + "\n";
    return text;
}

bool tbReadStagingRecord(const std::string& text, tbStagingRecord& record) {
    if (text.size() > kStagingRecordMaxBytes || text.size() < kHeader.size() + 2) return false;
    Reader in(text);
    if (!in.literal(kHeader)) return false;
    const char state = text[kHeader.size()];
    if (state != 's' && state != 'c' && state != 'd') return false;
    record = {};
    record.state = static_cast<tbStagingRecord::State>(state);
    in.literal(std::string_view(&state, 1));
    if (!in.literal("\n")) return false;
    while (!in.atEnd()) {
        if (in.literal("folder ")) {
            std::string folder;
            if (!in.path(folder)) return false;
            record.folders.push_back(std::move(folder));
            continue;
        }
        tbStagingRecord::File file;
        if (!in.literal("file ") || !in.number(file.number) || file.number < 0 || !in.literal(" ") ||
            !in.number(file.device) || !in.literal(" ") || !in.number(file.inode) || !in.literal(" ") ||
            !in.path(file.target))
            return false;
        record.files.push_back(std::move(file));
    }
    return true;
}
