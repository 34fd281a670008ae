#include "app/site/tbSiteNames.h"

const char* tbSiteNameRefusal(const std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos) return kSiteNameBlankMessage;
    if (name.size() > kSiteNameMaxLength) return kSiteNameTooLongMessage;
    return nullptr;
}
