// The program's message boxes: confirmations (Yes and No, warning icon),
// questions that can also be cancelled (Yes, No and Cancel, warning icon),
// refusals or failures (OK, error icon) and plain notices (OK, no icon), each
// with a title of its own.
//
// Every box of the program goes through `askUser`, so tests script the
// answers: while a `ScriptedAnswers` lives, boxes are not shown and each is
// recorded with its text, title and kind; a confirmation takes the next
// scripted answer (No once the script runs out), an error box and a notice
// answer OK.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace ui {

enum class MessageBoxKind {
    confirm,   // Yes and No, warning icon
    error,     // OK, error icon
    question,  // Yes, No and Cancel, warning icon
    notice,    // OK, no icon
    information,  // OK, information icon: good news, something done for the user
};

enum class MessageAnswer { ok, yes, no, cancel };

struct MessageBoxRequest {
    std::string text;
    std::string title;
    MessageBoxKind kind = MessageBoxKind::error;
};

// Shows the box modally over `parent` (the active window when null; see
// messageDialog.h for its size and place) and gives
// the answer: yes or no for a confirmation, yes, no or cancel for a
// question (closing the box cancels), ok for an error box or a notice. The
// tool windows shown before the box float over the main window again after.
MessageAnswer askUser(const MessageBoxRequest& request, wxWindow* parent = nullptr);

// A confirmation that was answered Yes.
inline bool confirmed(const std::string& text, const std::string& title, wxWindow* parent = nullptr) {
    return askUser({text, title, MessageBoxKind::confirm}, parent) == MessageAnswer::yes;
}
inline void showError(const std::string& text, const std::string& title, wxWindow* parent = nullptr) {
    askUser({text, title, MessageBoxKind::error}, parent);
}

// The text as a box shows it: a run of more than `longest` characters with
// no space or line break (a long path or name) is broken into lines of
// `longest` characters, so the box wraps it instead of growing as wide as
// it. Characters are counted whole in UTF-8.
inline constexpr size_t kLongestUnbrokenRun = 72;
std::string breakLongRuns(const std::string& text, size_t longest = kLongestUnbrokenRun);

// The width of a line of text in pixels, as the box's font draws it.
using TextWidth = std::function<int(const std::string& line)>;
// The text with its lines broken so that none is wider than `width` as
// `measure` gives it: at the last space that lets a line fit (the space
// goes), else between two characters of a word that is wider than `width`
// alone (a word of 70 letters in a box of 500 pixels); the text's own line
// breaks stay. A character wider than `width` stands on a line of its own.
// Whatever the text, the box is then never wider than `width` and its text.
std::string wrapToWidth(const std::string& text, int width, const TextWidth& measure);

// Replaces the boxes with scripted answers for one scope (a test).
class ScriptedAnswers {
public:
    explicit ScriptedAnswers(std::deque<MessageAnswer> answers = {});
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    void push(MessageAnswer answer) { answers_.push_back(answer); }
    // The boxes asked so far, oldest first.
    const std::vector<MessageBoxRequest>& asked() const { return asked_; }

    MessageAnswer answer(const MessageBoxRequest& request);

private:
    std::deque<MessageAnswer> answers_;
    std::vector<MessageBoxRequest> asked_;
    ScriptedAnswers* previous_;
};

}  // namespace ui
