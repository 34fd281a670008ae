/*
 * Refuses a name that is only white space first, then one over 63 bytes.
 */
#include "app/site/tbSiteNames.h"

#include "platform/sys/utf8.h"

const char* tbSiteNameRefusal(const std::string& name) {
    if (utf8::isOnlyWhiteSpace(name)) return kSiteNameBlankMessage;
    if (name.size() > kSiteNameMaxLength) return kSiteNameTooLongMessage;
    return nullptr;
}
