#include "app/shell/tbViewStart.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/utilsErrors.h"

namespace {

constexpr const char* kClosing = "TolvaneBuilder will now close.";

// Holds the engine's serious-error reports while it lives, instead of
// showing each in a box of its own (they are logged as they come).
class HeldReports {
public:
    HeldReports()
        : m_previous(utils::setSeriousErrorSink(
              [this](const std::string& text, const std::string& title) { m_reports.emplace_back(text, title); })) {}
    ~HeldReports() { utils::setSeriousErrorSink(std::move(m_previous)); }
    HeldReports(const HeldReports&) = delete;
    HeldReports& operator=(const HeldReports&) = delete;

    // Shows the held reports through the sink they were kept from.
    void release() {
        for (const auto& [text, title] : m_reports) {
            if (m_previous) {
                m_previous(text, title);
            } else {
                std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
            }
        }
        m_reports.clear();
    }
    std::string joined() const {
        std::string all;
        for (const auto& report : m_reports) all += report.first + "\n\n";
        return all;
    }

private:
    utils::SeriousErrorSink m_previous;
    std::vector<std::pair<std::string, std::string>> m_reports;
};

}  // namespace

tbViewStart::tbViewStart(Host& host, double waitMs, double showWaitMs)
    : m_host(host), m_waitMs(waitMs), m_showWaitMs(showWaitMs) {
    m_waited.start();
}

tbViewStart::State tbViewStart::tick() {
    if (m_state != State::waiting) return m_state;
    if (!m_host.makeViewCurrent()) {
        const double waited = m_waited.getElapsed();
        if (!m_host.viewShown()) {
            if (waited >= m_showWaitMs) failUnshown();
        } else if (m_host.viewContextRefused() || waited >= m_waitMs) {
            fail(noContextText());
        }
        return m_state;
    }
    std::string reason;
    std::string reports;
    {
        HeldReports held;
        reason = m_host.startEngine();
        if (reason.empty()) {
            held.release();
        } else {
            reports = held.joined();
        }
    }
    if (reason.empty()) {
        m_state = State::started;
    } else {
        fail(graphicsFailedText(reason, reports));
    }
    return m_state;
}

std::string tbViewStart::notShownText() {
    return std::string("The TolvaneBuilder window could not be shown: the desktop did not display it, so the 3-D "
                       "view never started. Please check the display and the window manager.\n\n") +
           kClosing;
}

std::string tbViewStart::noContextText() {
    return std::string("The 3-D view could not get an OpenGL 3.3 core context: the graphics driver offers no "
                       "OpenGL 3.3 core. TolvaneBuilder needs it to draw: please check that your graphics card "
                       "and its drivers offer it.\n\n") +
           kClosing;
}

std::string tbViewStart::graphicsFailedText(const std::string& reason, const std::string& engineReports) {
    return "The graphics could not be started (" + reason + ").\n\n" + engineReports + kClosing;
}

void tbViewStart::failUnshown() {
    m_state = State::failed;
    // Only on the terminal: a desktop that does not show the main window
    // shows no box either, and a box waiting there for an answer no one can
    // give would keep the program from ending. The engine has no log yet.
    std::fprintf(stderr, "TolvaneBuilder: %s\n", notShownText().c_str());
    m_host.endAfterFailedStart();
}

void tbViewStart::fail(const std::string& text) {
    m_state = State::failed;
    // Logged behind "SERIOUS ERROR: " once the engine's log exists, and shown
    // in a box; the terminal gets it too, since a start that never reached
    // the engine has no log yet.
    std::fprintf(stderr, "TolvaneBuilder: %s\n", text.c_str());
    utils::seriousError(text);
    m_host.endAfterFailedStart();
}
