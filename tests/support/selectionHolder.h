// Clients of the test's X display that take a selection and never answer
// for it, as any client that can reach the display may: the
// single-instance tests' silent holders of the editor's claim.
#pragma once

#include <sys/types.h>

#include <string>

typedef struct _XDisplay Display;

namespace testsupport {

// A connection of the test's own that takes the selection `selection` on
// the display `display` names and reads no event but those asked for; it
// lets go of the selection as it ends. With `markStarting` its window
// carries the mark an editor still starting sets on its own.
class SelectionTaker {
public:
    SelectionTaker(const std::string& display, const std::string& selection, bool markStarting = false);
    ~SelectionTaker();
    SelectionTaker(const SelectionTaker&) = delete;
    SelectionTaker& operator=(const SelectionTaker&) = delete;

    bool owns() const;
    // Whether a client message (a start's request to come forward) has
    // reached its window since the last look.
    bool messaged();
    // Sets the selection's owner to None, as any client may, and stays.
    void letGo();
    // Gives the selection to the display's root window, as any client may.
    void giveToRoot();

private:
    Display* display_;
    unsigned long window_ = 0;
    unsigned long selection_ = 0;
};

// Another user's client: a forked child that drops to nobody
// (otherUser.h), takes the selection through a connection of its own and
// holds it until the object goes (`markStarting` as SelectionTaker's).
// Needs root.
class SelectionHolder {
public:
    SelectionHolder(const std::string& display, const std::string& selection, bool markStarting = false);
    // Ends the child (its connection, and with it the selection, goes).
    ~SelectionHolder();
    SelectionHolder(const SelectionHolder&) = delete;
    SelectionHolder& operator=(const SelectionHolder&) = delete;

    // Whether the child owns the selection.
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool held_ = false;
};

}  // namespace testsupport
