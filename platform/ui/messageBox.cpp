/*
 * Shows message boxes modally and turns the button pressed into a MessageAnswer, unless a
 * ScriptedAnswers is active, which answers instead. Two text helpers prepare a box's text:
 * breakLongRuns splits runs without spaces, and wrapToWidth then fits each line to a pixel width
 * with a caller's measure. ScriptedAnswers objects form a stack through g_script, the newest
 * answering.
 */
#include "platform/ui/messageBox.h"

#include <wx/weakref.h>

#include <algorithm>

#include "platform/sys/utf8.h"
#include "platform/ui/messageDialog.h"
#include "platform/ui/toolWindow.h"

namespace ui {
namespace {

// Innermost active ScriptedAnswers; each one keeps the one it replaced.
ScriptedAnswers* g_script = nullptr;

}  // namespace

MessageAnswer askUser(const MessageBoxRequest& request, wxWindow* parent) {
    if (g_script) return g_script->answer(request);
    MessageDialog box(parent, request);
    // The keyboard goes back to the window the box stood over: with no
    // window manager nobody else gives it back once the box is gone.
    const wxWeakRef<wxWindow> over = box.over();
    const int result = box.ShowModal();
    // The weak reference is null if the window was destroyed while the box ran.
    if (over && over->IsShown()) over->Raise();
    raiseShownToolWindows();
    switch (result) {
        case wxID_YES: return MessageAnswer::yes;
        case wxID_NO: return MessageAnswer::no;
        // Only a question answers Cancel; any other box that ends with Cancel counts as No.
        case wxID_CANCEL: return request.kind == MessageBoxKind::question ? MessageAnswer::cancel : MessageAnswer::no;
        default: return MessageAnswer::ok;
    }
}

std::string breakLongRuns(const std::string& text, size_t longest) {
    std::string out;
    // At most one break per `longest` characters; max avoids dividing by zero.
    out.reserve(text.size() + text.size() / std::max<size_t>(longest, 1));
    size_t run = 0;
    for (size_t at = 0; at < text.size();) {
        // A break goes between characters, never inside one.
        const size_t length = utf8::decode(text, at).length;
        const char c = text[at];
        if (c == ' ' || c == '\n' || c == '\t') {
            run = 0;
        } else if (run++ == longest) {
            out += '\n';
            run = 1;
        }
        out.append(text, at, length);
        at += length;
    }
    return out;
}

namespace {

// One line of the text (no line break in it) into `out`, broken as
// wrapToWidth says.
void wrapLine(std::string_view line, int width, const TextWidth& measure, std::string& out) {
    std::string shown;  // the line being filled
    auto endLine = [&] {
        out += shown;
        out += '\n';
        shown.clear();
    };
    size_t at = 0;
    for (;;) {
        // Words split at single spaces, so two spaces in a row give an empty word.
        const size_t space = line.find(' ', at);
        const std::string_view word = line.substr(at, space == std::string_view::npos ? line.size() - at : space - at);
        const std::string joined = shown.empty() ? std::string(word) : shown + " " + std::string(word);
        if (measure(joined) <= width) {
            shown = joined;
        } else {
            // The line ends at the space before the word, and that space is dropped.
            if (!shown.empty()) endLine();
            if (measure(std::string(word)) <= width) {
                shown = word;
            } else {
                // Wider alone than the box: broken between characters.
                for (size_t c = 0; c < word.size();) {
                    const size_t length = utf8::decode(word, c).length;
                    const std::string longer = shown + std::string(word.substr(c, length));
                    // The check on an empty `shown` puts a character wider than `width` alone on
                    // its line.
                    if (!shown.empty() && measure(longer) > width) endLine();
                    shown.append(word, c, length);
                    c += length;
                }
            }
        }
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    // The last piece gets no line break; wrapToWidth adds the text's own breaks.
    out += shown;
}

}  // namespace

std::string wrapToWidth(const std::string& text, int width, const TextWidth& measure) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t at = 0;;) {
        const size_t end = text.find('\n', at);
        wrapLine(std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at), width,
                 measure, out);
        if (end == std::string::npos) break;
        out += '\n';
        at = end + 1;
    }
    return out;
}

ScriptedAnswers::ScriptedAnswers(std::deque<MessageAnswer> answers)
    : answers_(std::move(answers)), previous_(g_script) {
    // Objects must be destroyed in reverse order of creation, or g_script points at a dead object.
    g_script = this;
}

ScriptedAnswers::~ScriptedAnswers() { g_script = previous_; }

MessageAnswer ScriptedAnswers::answer(const MessageBoxRequest& request) {
    asked_.push_back(request);
    // OK-only boxes never use a scripted answer.
    if (request.kind == MessageBoxKind::error || request.kind == MessageBoxKind::notice ||
        request.kind == MessageBoxKind::information)
        return MessageAnswer::ok;
    if (answers_.empty()) return MessageAnswer::no;
    const MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace ui
