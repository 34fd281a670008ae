// The names of collision objects and starting positions: each record keeps
// its name in a 64-byte field, the text (UTF-8) and a terminating zero, so
// a name has at most 63 bytes: 63 plain ASCII characters, fewer with
// accented letters, which take two bytes or more. The editors limit their
// name boxes to 63 characters and refuse a name of more bytes with the
// message below; the setters refuse it too, so no name is ever cut silently
// when the record is written.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kSiteNameFieldSize = 64;
inline constexpr size_t kSiteNameMaxLength = kSiteNameFieldSize - 1;
inline constexpr const char* kSiteNameTooLongMessage =
    "A name can have at most 63 bytes: plain letters, digits and signs take one each, accented letters such as "
    "\"\xC3\xA9\" two or more.";

inline bool tbIsStorableSiteName(const std::string& name) { return name.size() <= kSiteNameMaxLength; }
