// The names of collision objects and starting positions: each record keeps
// its name in a 64-byte field, the text (UTF-8) and a terminating zero, so
// a name has at most 63 bytes: 63 plain ASCII characters, fewer with
// accented letters, which take two bytes or more. A name also needs one
// character other than white space (by Unicode's rule, so a name of
// no-break or ideographic spaces is blank too): a blank name leaves a blank
// row in the bars' lists and an object without a label. The editors limit their name
// boxes to 63 characters and refuse any other name with the messages below;
// the setters refuse it too, so no name is ever cut silently when the
// record is written.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/shell/tbKeptText.h"

inline constexpr size_t kSiteNameFieldSize = 64;
inline constexpr size_t kSiteNameMaxLength = kSiteNameFieldSize - 1;
inline constexpr const char* kSiteNameTooLongMessage =
    "A name can have at most 63 bytes: plain letters, digits and signs take one each, accented letters such as "
    "\"\xC3\xA9\" two or more.";
inline constexpr const char* kSiteNameBlankMessage =
    "A name cannot be empty or only spaces: type at least one letter, digit or sign.";

// Why `name` cannot be a site name (one of the messages above), or null
// when it can.
const char* tbSiteNameRefusal(const std::string& name);
inline bool tbIsStorableSiteName(const std::string& name) { return tbSiteNameRefusal(name) == nullptr; }

enum class tbSiteNameEntry { unchanged, refused, renamed };

// A name box's entry for `item` (a collision object or a starting
// position): its name shown unedited changes nothing (a name read from an
// older file keeps its bytes until the user edits it, tbKeptText.h); a name it cannot
// take is refused, `tell` showing why; any other becomes its name.
template <class Item>
tbSiteNameEntry tbEnterSiteName(Item& item, const std::string& text,
                                const std::function<void(const std::string&)>& tell) {
    if (tbIsUneditedText(text, item.getName())) return tbSiteNameEntry::unchanged;
    if (!item.setName(text)) {
        if (tell) tell(tbSiteNameRefusal(text));
        return tbSiteNameEntry::refused;
    }
    return tbSiteNameEntry::renamed;
}
