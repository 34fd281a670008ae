#include "platform/ui/laterStartWaitNotice.h"

#include <cstdio>
#include <utility>

#include <wx/app.h>

#include "platform/ui/messageDialog.h"

namespace ui {

LaterStartWaitNotice::LaterStartWaitNotice(std::string program, std::chrono::milliseconds boxAfter)
    : program_(std::move(program)), boxAfter_(boxAfter) {}

LaterStartWaitNotice::~LaterStartWaitNotice() {
    if (box_) box_->Destroy();
}

bool LaterStartWaitNotice::tell(const LaterStartWait& wait) {
    const std::string notice = InstanceSelection::waitingNotice(program_, wait);
    if (notice != told_) {
        std::fprintf(stderr, "%s\n", notice.c_str());
        std::fflush(stderr);
        told_ = notice;
    }
    if (!boxShown_ && wait.waited >= boxAfter_) {
        // Modeless: the start goes on listening for the editor's answer.
        box_ = new MessageDialog(nullptr, {notice + "\n\nClose this box to stop waiting.", program_,
                                           MessageBoxKind::information});
        box_->Show();
        boxShown_ = true;
    }
    if (!boxShown_) return true;
    if (wxTheApp) wxTheApp->Yield(true);
    // Its OK button and its window's close both hide a modeless box.
    return box_ && box_->IsShown();
}

}  // namespace ui
