// tbFrameDrive: runs one engine frame per timer tick once enough time has
// passed since the end of the previous frame.
//
// A frame is the engine's update, the second deferred-deletion pass, the
// redraw (which draws and presents only when the picture may have changed:
// the engine's redraw rule) and the main window's per-frame step, in that
// order; the stopwatch restarts after the last, so the time a frame takes is
// not counted against the next. A tick that arrives while a frame runs (a
// message box opened inside a frame runs the timer in its own loop) returns
// at once: frames never nest.
//
// The host's timer need not wake every millisecond to keep these rules:
// waking when `msUntilDue` says (never sooner than the timer's period) runs
// each frame on the first tick that would have run it, without the idle
// ticks in between.
//
// An exception thrown by a frame step ends that frame, not the frames: the
// drive catches it, lets the frame recover (the host ends a scene the step
// left open and binds its own targets again, so the next frame draws into
// the back buffer), logs it and tells the failure handler, and the next
// frame runs when due.
//
// A failed frame presents nothing, so the display's refresh no longer paces
// the frames: a step that throws every frame would run as often as the
// threshold lets it, at full CPU. The next frame after a failure therefore
// waits at least one refresh of a 60 Hz display, and the wait doubles with
// each further failed frame up to a second; a frame that runs whole ends the
// backing off. While frames fail the status handler is told what fails
// (once each time the text changes) and told an empty text once a frame
// runs whole again, so the host's status line says that drawing is failing
// while it does.
//
// A step that throws every frame would still flood the log and the user, so
// each kind of failure (its text) is logged and told only the first time it
// comes, however the kinds alternate, and logged again as its count reaches
// 10, 100, 1000 and so on. Past eight kinds new texts (a counter in the text
// makes a new kind every frame) are no longer told or kept one by one: they
// are counted together and logged, each with the latest text, at the same
// counts. How often each kind came goes to the log once more when the host
// asks at its end.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/utilsTimer.h"

class tbFrameDrive {
public:
    class Frame {
    public:
        virtual ~Frame() = default;
        virtual void update() = 0;
        virtual void purge() = 0;
        virtual void redraw() = 0;
        virtual void afterFrame() = 0;
        // After a step threw, once the steps are left: puts back what a
        // step may have left half done on the device.
        virtual void recover() {}
    };

    // The frame cap where presenting waits for the display's refresh, which
    // then paces the frames: 600 frames a second.
    static constexpr double kPacedThresholdMs = 1000.0 / 600.0;
    // The wait after a first failed frame (a 60 Hz display's refresh), and
    // the longest wait that doubling it reaches while frames keep failing.
    static constexpr double kFirstFailureWaitMs = 1000.0 / 60.0;
    static constexpr double kLongestFailureWaitMs = 1000.0;

    // The shortest time between the end of one frame and the start of the next.
    tbFrameDrive(Frame& frame, double thresholdMs) : m_frame(frame), m_thresholdMs(thresholdMs) {}

    void start();
    // The timer callback. True when it ran a frame, even one that failed.
    bool tick();

    // Told the text of an exception a frame throws, the first time each
    // text comes, after the frame has been left and has recovered: the host
    // tells the user (a message box opened here would run its loop inside
    // the tick).
    void setFailureHandler(std::function<void(const std::string& what)> handler) {
        m_onFailure = std::move(handler);
    }
    // Told the text of the failure after a failed frame whose text differs
    // from the last one told, and an empty text after the first frame that
    // runs whole once frames have failed.
    void setStatusHandler(std::function<void(const std::string& failing)> handler) {
        m_onStatus = std::move(handler);
    }
    // The frames that ended with an exception.
    long failedFrames() const { return m_failedFrames; }
    // Logs each kind of failure that came more than once with how often it
    // came ("A frame failed 12 times in all: <text>"); the host calls it as
    // the frames end.
    void logFailureCounts() const;

    // Whether a tick now would run a frame: the host skips its own per-tick
    // work (making the view's context current) on ticks that would not.
    bool due() const { return !m_inFrame && !(m_stopwatch.getElapsed() < waitMs()); }
    bool inFrame() const { return m_inFrame; }
    // Milliseconds until a tick would run a frame (0 when one would now).
    // Inside a frame a whole wait: nothing can run before it ends, and
    // the tick that ran it asks again then.
    double msUntilDue() const;
    // The host timer's next wait: msUntilDue in whole milliseconds, rounded
    // up, and at least the timer's 1 ms period.
    int nextTickMs() const;

    double thresholdMs() const { return m_thresholdMs; }
    // Where presenting waits for the display's refresh, the refresh paces the
    // frames and the threshold only keeps ticks from crowding.
    void setThresholdMs(double thresholdMs) { m_thresholdMs = thresholdMs; }

private:
    void runSteps();
    void noteFailure(const std::string& what);
    void tellStatus(const std::string& failing);
    // The time from the end of one frame to the start of the next: the
    // threshold, or the wait after failed frames when longer.
    double waitMs() const { return m_failureWaitMs > m_thresholdMs ? m_failureWaitMs : m_thresholdMs; }

    Frame& m_frame;
    double m_thresholdMs;
    utils::Timer m_stopwatch;
    bool m_inFrame = false;
    std::function<void(const std::string&)> m_onFailure;
    std::function<void(const std::string&)> m_onStatus;
    std::string m_toldStatus;  // the failure the status handler was last told; empty while frames run whole
    double m_failureWaitMs = 0.0;  // 0 while frames run whole
    long m_failedFrames = 0;
    struct FailureKind {
        std::string what;
        long count = 0;
    };
    // In the order they first came.
    std::vector<FailureKind> m_failureKinds;
    static constexpr size_t kToldKinds = 8;
    long m_otherFailures = 0;
};
