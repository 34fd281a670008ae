/*
 * Keeps the stored bytes while the shown text equals their repaired UTF-8 form; otherwise the
 * shown text wins.
 */
#include "app/shell/tbKeptText.h"

#include "platform/sys/utf8.h"

bool tbIsUneditedText(const std::string& shown, const std::string& stored) { return shown == utf8::valid(stored); }

std::string tbKeptText(const std::string& shown, const std::string& stored) {
    return tbIsUneditedText(shown, stored) ? stored : shown;
}
