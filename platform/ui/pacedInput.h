// The engine's input, handed over a gesture step a frame, at the pace it
// was made.
//
// The engine reads the mouse once a frame: whether a button is down and
// where the pointer is. A press, its moves and its release that reach the
// program together (it came to them late: a busy machine, a stall) would all
// be read in one frame, the button already up, so a stroke would paint its
// first dab only and a drag would end where it began. Here they wait in
// order and are handed over as they were made: each frame takes what was
// made by as long after the first waiting input as the frames have run since
// it was taken, a button's press or release only as the first step of a
// frame and nothing after it in that frame, and at least one step (a press,
// a release or a move while a button is down) however the times read.
// Everything else (keys, moves with no button down, the pointer's
// whereabouts for the mouse gate) goes in its place among them, so each
// frame sees the buttons, the keys and the pointer as they were at that
// point of the gesture.
//
// Input that finds nothing waiting and no step taken in this frame goes at
// once, so live input is not held back; a frame that has had such a step
// takes none of what waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace ui {

class PacedInput {
public:
    enum class Step { none, button, move };
    using Action = std::function<void()>;

    // Runs `action` now if nothing waits and no step was taken in this
    // frame, otherwise after everything that waits. `madeMs` is when the
    // input was made, in the display server's milliseconds (0 where
    // unknown: then as the input before it).
    void add(Action action, Step step, uint32_t madeMs);
    // Once a frame, before the engine reads its input: runs what is due.
    void nextFrame();
    // Whether anything waits for a later frame.
    bool waiting() const { return !waiting_.empty(); }

private:
    // Runs the waiting input that is due in this frame.
    void handOverDue();

    struct Waiting {
        Action action;
        Step step;
        uint32_t madeMs;
    };

    std::deque<Waiting> waiting_;
    bool stepTaken_ = false;  // in this frame
    bool handingOver_ = false;
    uint32_t lastMadeMs_ = 0;
    // While input waits: when its first was made, and when (on the program's
    // clock) it was taken.
    uint32_t replayMadeMs_ = 0;
    double replayStartMs_ = 0.0;
    bool replaying_ = false;
};

}  // namespace ui
