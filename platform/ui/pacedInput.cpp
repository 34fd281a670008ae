#include "platform/ui/pacedInput.h"

#include <utility>

#include "platform/sys/clock.h"

namespace ui {

namespace {

double nowMs() { return static_cast<double>(sys::clockTicks()) * 1000.0 / sys::kClockFrequency; }

}  // namespace

void PacedInput::add(Action action, Step step, uint32_t madeMs) {
    if (madeMs == 0) madeMs = lastMadeMs_;
    lastMadeMs_ = madeMs;
    if (waiting_.empty() && !stepTaken_) {
        if (step != Step::none) stepTaken_ = true;
        action();
        return;
    }
    waiting_.push_back({std::move(action), step, madeMs});
}

void PacedInput::nextFrame() {
    // An action that opens a box runs the box's loop, and the frame timer
    // with it: the frame under way goes on once the box is gone.
    if (handingOver_) return;
    handingOver_ = true;
    // A step handed over at once since the last frame is this frame's: the
    // engine reads it now, and what waits goes from the next frame on.
    if (!stepTaken_) handOverDue();
    // What comes after the engine's read is the next frame's.
    stepTaken_ = false;
    handingOver_ = false;
}

void PacedInput::handOverDue() {
    const double now = nowMs();
    if (!replaying_ && !waiting_.empty()) {
        replaying_ = true;
        replayMadeMs_ = waiting_.front().madeMs;
        replayStartMs_ = now;
    }
    const double replayed = now - replayStartMs_;
    bool buttonTaken = false;
    while (!waiting_.empty() && !buttonTaken) {
        const Waiting& front = waiting_.front();
        // The server's clock wraps at 2^32 ms: the difference is what counts.
        const auto madeAfterFirst = static_cast<double>(static_cast<int32_t>(front.madeMs - replayMadeMs_));
        const bool due = madeAfterFirst <= replayed;
        if (front.step == Step::button && stepTaken_) break;
        if (stepTaken_ && !due) break;
        if (front.step != Step::none) stepTaken_ = true;
        buttonTaken = front.step == Step::button;
        // Taken off before it runs: the action may add input of its own.
        const Action action = std::move(waiting_.front().action);
        waiting_.pop_front();
        action();
    }
    if (waiting_.empty()) replaying_ = false;
}

}  // namespace ui
