// tbViewStart: the engine's start inside the main window's 3-D view, and
// what happens when it cannot start.
//
// The view's OpenGL 3.3 core context exists only once GTK has realised and
// painted the view, so each tick of the main window's timer tries to make it
// current. The wait ends when the context comes (the engine then starts on
// it), when the view says it cannot make one, or after kContextWaitMs. A
// window the desktop never shows (never mapped, so never painted) has not
// reached the driver at all: that ends the wait after kShowWaitMs and is told
// as such, not as a driver without OpenGL 3.3. A
// graphics system that fails to start (the engine's status after its
// creation) ends the start as well. A program that polled for ever, or ran
// on without a device, would show an empty window and help nobody: each
// failure is told once, in the log and in one message box, and the host
// then ends the program with a failure exit status.
//
// The engine's own reports while it starts (the graphics hardware message
// among them) are held and shown with the failure in that one box; after a
// good start they are shown as they would have been.
#pragma once

#include <string>

#include "engine/core/utilsTimer.h"

class tbViewStart {
public:
    // Long enough for a slow or heavily loaded desktop to map and paint the
    // window; a driver that refuses the context ends the wait at once.
    static constexpr double kContextWaitMs = 60000.0;
    // A desktop maps a new window within moments; one that has not after
    // this long is not going to, and nothing is gained by waiting a minute.
    static constexpr double kShowWaitMs = 10000.0;

    class Host {
    public:
        virtual ~Host() = default;
        // Makes the view's context current; false while there is none (yet).
        virtual bool makeViewCurrent() = 0;
        // Whether the desktop has shown (mapped and painted) the view.
        virtual bool viewShown() const = 0;
        // Whether the view has tried to make its context and been refused.
        virtual bool viewContextRefused() const = 0;
        // Starts the engine on the current context: an empty text when the
        // graphics started, otherwise what failed.
        virtual std::string startEngine() = 0;
        // The start failed: the text has been logged and shown; the host
        // ends the program with a failure exit status.
        virtual void endAfterFailedStart() = 0;
    };

    enum class State { waiting, started, failed };

    explicit tbViewStart(Host& host, double waitMs = kContextWaitMs, double showWaitMs = kShowWaitMs);

    // One tick of the host's timer while the state is waiting: the state after it.
    State tick();
    State state() const { return m_state; }

    // The texts of the three failures, as shown.
    static std::string notShownText();
    static std::string noContextText();
    static std::string graphicsFailedText(const std::string& reason, const std::string& engineReports);

private:
    void fail(const std::string& text);
    void failUnshown();

    Host& m_host;
    double m_waitMs;
    double m_showWaitMs;
    utils::Timer m_waited;
    State m_state = State::waiting;
};
