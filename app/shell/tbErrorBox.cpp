/*
 * Sends error and notice boxes to replaceable sinks, or to stderr when no sink is set, and logs
 * each one. Held and collected scopes swap the error sink for their lifetime and put back the one
 * before when they end. They must therefore end in the reverse order they were made. While any
 * scope is open, notices wait and are shown once the last one ends.
 */
#include "app/shell/tbErrorBox.h"

#include <cstdio>
#include <utility>

#include "engine/core/simApplicationLog.h"

namespace {
tbErrorBoxSink& sink() {
    static tbErrorBoxSink installed;
    return installed;
}

tbErrorBoxSink& noticeSink() {
    static tbErrorBoxSink installed;
    return installed;
}

void show(const tbErrorBoxSink& to, const std::string& title, const std::string& text) {
    if (to) {
        to(title, text);
    } else {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
}

// How many held or collected scopes are open, and the notices waiting for
// the last of them to end.
int& openScopes() {
    static int count = 0;
    return count;
}

std::vector<std::pair<std::string, std::string>>& waitingNotices() {
    static std::vector<std::pair<std::string, std::string>> notices;
    return notices;
}

void showNotice(const std::string& title, const std::string& text) {
    // Without a notice sink, notices go to the error sink in place at that time.
    show(noticeSink() ? noticeSink() : sink(), title, text);
}

// A scope ended: once none is open, the notices that waited show.
void scopeEnded() {
    // The list is taken and emptied before anything is shown, so each waiting notice shows once.
    if (--openScopes() > 0) return;
    for (const auto& [title, text] : std::exchange(waitingNotices(), {})) showNotice(title, text);
}
}  // namespace

tbErrorBoxSink tbSetErrorBoxSink(tbErrorBoxSink next) { return std::exchange(sink(), std::move(next)); }
tbErrorBoxSink tbSetNoticeBoxSink(tbErrorBoxSink next) { return std::exchange(noticeSink(), std::move(next)); }

void tbErrorBox(const std::string& title, const std::string& text) {
    // Every box is logged, including those a scope holds or collects.
    simLog(title + ": " + text + "\n");
    show(sink(), title, text);
}

void tbNoticeBox(const std::string& title, const std::string& text) {
    simLog(title + ": " + text + "\n");
    if (openScopes() > 0) waitingNotices().emplace_back(title, text);
    else showNotice(title, text);
}

// Keeps each title and text. The destructor restores the previous sink and replays them to it in
// order before waiting notices are released, so the errors show first.
tbHeldErrorBoxes::tbHeldErrorBoxes()
    : m_previous(tbSetErrorBoxSink([this](const std::string& title, const std::string& text) {
          m_held.emplace_back(title, text);
      })) {
    ++openScopes();
}

tbHeldErrorBoxes::~tbHeldErrorBoxes() {
    tbSetErrorBoxSink(std::move(m_previous));
    for (const auto& [title, text] : m_held) show(sink(), title, text);
    scopeEnded();
}

tbCollectedErrorBoxes::tbCollectedErrorBoxes()
    : m_previous(tbSetErrorBoxSink([this](const std::string&, const std::string& text) { m_texts.push_back(text); })) {
    ++openScopes();
}

tbCollectedErrorBoxes::~tbCollectedErrorBoxes() {
    tbSetErrorBoxSink(std::move(m_previous));
    scopeEnded();
}

// E.g. "Save failed" with details {"a", "b"} gives "Save failed\n\na\n\nb"; with no details the
// text is the words alone.
std::string tbWriteFailedText(const std::string& words, const std::vector<std::string>& details) {
    std::string text = words;
    for (const std::string& detail : details) text += "\n\n" + detail;
    return text;
}
