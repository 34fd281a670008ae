#include "app/shell/tbKeptText.h"

#include "platform/sys/utf8.h"

std::string tbShownText(const std::string& stored) { return utf8::valid(stored); }

bool tbIsUneditedText(const std::string& shown, const std::string& stored) { return shown == tbShownText(stored); }
