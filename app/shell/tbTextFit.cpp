#include "app/shell/tbTextFit.h"

#include <algorithm>

std::string tbFitText(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

namespace {

bool continues(const std::string& text, size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

tbFittedEdit tbFitEdit(const std::string& before, const std::string& after, size_t maxBytes) {
    if (after.size() <= maxBytes) return {after, after.size()};
    // What the edit left alone at either end, whole characters only.
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    while (head > 0 && continues(after, head)) --head;
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    while (tail > 0 && continues(after, after.size() - tail)) --tail;
    if (head + tail > maxBytes) {
        const std::string cut = tbFitText(after, maxBytes);
        return {cut, cut.size()};
    }
    const std::string kept = tbFitText(after.substr(head, after.size() - head - tail), maxBytes - head - tail);
    return {after.substr(0, head) + kept + after.substr(after.size() - tail), head + kept.size()};
}
