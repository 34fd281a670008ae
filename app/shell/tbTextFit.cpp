/*
 * Cuts texts to a byte limit at UTF-8 boundaries; an edit keeps its unchanged head and tail whole
 * and cuts only the changed middle.
 */
#include "app/shell/tbTextFit.h"

#include <algorithm>

#include "platform/sys/utf8.h"

std::string tbFitText(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    return text.substr(0, utf8::boundaryAtOrBefore(text, maxBytes));
}

tbFittedEdit tbFitEdit(const std::string& before, const std::string& after, size_t maxBytes) {
    if (after.size() <= maxBytes) return {after, after.size()};
    // What the edit left alone at either end, whole characters only.
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    // Moved back so the kept head ends on a whole character of `after`.
    head = utf8::boundaryAtOrBefore(after, head);
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    tail = after.size() - utf8::boundaryAtOrAfter(after, after.size() - tail);
    // When the unchanged ends alone overflow, `after` is simply cut from its start.
    if (head + tail > maxBytes) {
        const std::string cut = tbFitText(after, maxBytes);
        return {cut, cut.size()};
    }
    // Example: "abc" to "abXYZc" with 4 bytes gives head 2 and tail 1, so "XYZ" keeps 1 byte:
    // "abXc", cursor 3.
    const std::string kept = tbFitText(after.substr(head, after.size() - head - tail), maxBytes - head - tail);
    return {after.substr(0, head) + kept + after.substr(after.size() - tail), head + kept.size()};
}
