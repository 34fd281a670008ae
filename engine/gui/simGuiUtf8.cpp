/*
 * Thin wrappers over the platform UTF-8 reader that turn its unsigned counts into the toolkit's
 * signed indices.
 */
#include "engine/gui/simGuiUtf8.h"

#include "platform/sys/utf8.h"

namespace guiUtf8 {

int32_t length(const std::string& text) { return static_cast<int32_t>(utf8::count(text)); }

size_t offset(const std::string& text, int32_t index) {
    // Zero and negative indices both give offset 0, so a negative index never reaches the reader
    // as a huge unsigned value.
    return index > 0 ? utf8::offset(text, static_cast<size_t>(index)) : 0;
}

std::string encode(uint32_t codePoint) { return utf8::encode(codePoint); }

}  // namespace guiUtf8
