// The error boxes of the editors' work: a title of their own ("Error
// importing geometry", "Error opening project") and a text, shown with an
// OK button and the error icon.
//
// The boxes go through a sink so that the models here need no window: the
// program installs one that shows a message box on the main window, tests
// install one that records. Every box is also logged. Without a sink the box
// goes to stderr.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

using tbErrorBoxSink = std::function<void(const std::string& title, const std::string& text)>;

// Installs the sink and gives back the one it replaces.
tbErrorBoxSink tbSetErrorBoxSink(tbErrorBoxSink sink);

// Logs "<title>: <text>\n" and shows the box.
void tbErrorBox(const std::string& title, const std::string& text);

// A box that tells of something done for the user, not of a failure (a
// folder moved aside): no command collects it under its own words, and
// while a command holds or collects its boxes it waits, showing once the
// last of them has ended. It goes to the notices' sink (the program's shows
// it with the information icon, not the error one), or without one to the
// error boxes' sink.
void tbNoticeBox(const std::string& title, const std::string& text);
// Installs the notices' sink and gives back the one it replaces.
tbErrorBoxSink tbSetNoticeBoxSink(tbErrorBoxSink sink);

// Holds the boxes shown while it lives (they are logged at once) and shows
// them when it goes: a command that deletes a half-built project shows its
// errors only once the project is gone, so no frame draws it behind a box.
class tbHeldErrorBoxes {
public:
    tbHeldErrorBoxes();
    ~tbHeldErrorBoxes();
    tbHeldErrorBoxes(const tbHeldErrorBoxes&) = delete;
    tbHeldErrorBoxes& operator=(const tbHeldErrorBoxes&) = delete;

private:
    tbErrorBoxSink m_previous;
    std::vector<std::pair<std::string, std::string>> m_held;
};

// Collects the texts of the boxes shown while it lives (they are logged at
// once) instead of showing them: a command that fails shows one box of its
// own, with what its work said under its words.
class tbCollectedErrorBoxes {
public:
    tbCollectedErrorBoxes();
    ~tbCollectedErrorBoxes();
    tbCollectedErrorBoxes(const tbCollectedErrorBoxes&) = delete;
    tbCollectedErrorBoxes& operator=(const tbCollectedErrorBoxes&) = delete;

    const std::vector<std::string>& texts() const { return m_texts; }

private:
    tbErrorBoxSink m_previous;
    std::vector<std::string> m_texts;
};

// The text of the box that tells a failed save or export: the box's own
// words, then under them what the writer said (the file, the system's
// reason, that the file that was there is unchanged), one text a paragraph.
std::string tbWriteFailedText(const std::string& words, const std::vector<std::string>& details);
