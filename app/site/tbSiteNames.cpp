#include "app/site/tbSiteNames.h"

#include "platform/ui/uiText.h"

const char* tbSiteNameRefusal(const std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos) return kSiteNameBlankMessage;
    if (name.size() > kSiteNameMaxLength) return kSiteNameTooLongMessage;
    return nullptr;
}

bool tbIsShownSiteName(const std::string& text, const std::string& name) { return text == ui::validUtf8(name); }
