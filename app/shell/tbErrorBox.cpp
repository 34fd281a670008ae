#include "app/shell/tbErrorBox.h"

#include <cstdio>
#include <utility>

#include "engine/core/simApplicationLog.h"
#include "platform/ui/messageBox.h"

namespace {
tbErrorBoxSink& sink() {
    static tbErrorBoxSink installed;
    return installed;
}

// The notices the innermost held boxes keep; none while no box is held.
std::vector<tbHeldErrorBoxes::Box>*& heldNotices() {
    static std::vector<tbHeldErrorBoxes::Box>* held = nullptr;
    return held;
}

void showNotice(const std::string& title, const std::string& text) {
    ui::askUser({text, title, ui::MessageBoxKind::notice});
}

void show(const tbErrorBoxSink& to, const std::string& title, const std::string& text) {
    if (to) {
        to(title, text);
    } else {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
}
}  // namespace

tbErrorBoxSink tbSetErrorBoxSink(tbErrorBoxSink next) { return std::exchange(sink(), std::move(next)); }

void tbErrorBox(const std::string& title, const std::string& text) {
    simLog(title + ": " + text + "\n");
    show(sink(), title, text);
}

void tbNoticeBox(const std::string& title, const std::string& text) {
    simLog(title + ": " + text + "\n");
    if (heldNotices()) heldNotices()->emplace_back(title, text);
    else showNotice(title, text);
}

tbHeldErrorBoxes::tbHeldErrorBoxes()
    : m_previous(tbSetErrorBoxSink([this](const std::string& title, const std::string& text) {
          m_held.emplace_back(title, text);
      })),
      m_outerNotices(std::exchange(heldNotices(), &m_notices)) {}

tbHeldErrorBoxes::~tbHeldErrorBoxes() {
    tbSetErrorBoxSink(std::move(m_previous));
    heldNotices() = m_outerNotices;
    for (const auto& [title, text] : m_held) show(sink(), title, text);
    for (const auto& [title, text] : m_notices) {
        if (m_outerNotices) m_outerNotices->emplace_back(title, text);
        else showNotice(title, text);
    }
}

tbCollectedErrorBoxes::tbCollectedErrorBoxes()
    : m_previous(tbSetErrorBoxSink([this](const std::string&, const std::string& text) { m_texts.push_back(text); })) {}

tbCollectedErrorBoxes::~tbCollectedErrorBoxes() { tbSetErrorBoxSink(std::move(m_previous)); }

std::string tbWriteFailedText(const std::string& words, const std::vector<std::string>& details) {
    std::string text = words;
    for (const std::string& detail : details) text += "\n\n" + detail;
    return text;
}
