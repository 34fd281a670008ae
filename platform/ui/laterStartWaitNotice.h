// What a later start shows while it waits for the editor already running
// on the display to answer (InstanceSelectionOptions::whileWaiting): each
// new notice at once on standard error, for a start from a terminal or
// `make run`, and once the wait passes a few seconds a box, for a start from
// the desktop, which has no terminal. The user may close the box to stop
// waiting. The box goes with the object, so it is gone once the wait ends.
#pragma once

#include <chrono>
#include <string>

#include <wx/weakref.h>

#include "platform/ui/instanceSelection.h"

namespace ui {

class MessageDialog;

class LaterStartWaitNotice {
public:
    explicit LaterStartWaitNotice(std::string program,
                                  std::chrono::milliseconds boxAfter = std::chrono::milliseconds(3000));
    ~LaterStartWaitNotice();
    LaterStartWaitNotice(const LaterStartWaitNotice&) = delete;
    LaterStartWaitNotice& operator=(const LaterStartWaitNotice&) = delete;

    // Tells the user of `wait` and runs the box's events; false once the
    // user has closed the box.
    bool tell(const LaterStartWait& wait);

private:
    std::string program_;
    std::chrono::milliseconds boxAfter_;
    // The notice last written on standard error.
    std::string told_;
    wxWeakRef<MessageDialog> box_;
    bool boxShown_ = false;
};

}  // namespace ui
