#include "app/shell/tbFrameDrive.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/simApplicationLog.h"

void tbFrameDrive::start() {
    m_stopwatch.reset();
    m_stopwatch.start();
}

bool tbFrameDrive::tick() {
    // A reading that does not compare (NaN) runs the frame.
    if (!due()) return false;
    m_inFrame = true;
    std::string failure;
    try {
        runSteps();
    } catch (const std::exception& error) {
        failure = error.what();
        if (failure.empty()) failure = "an exception without a text";
    } catch (...) {
        failure = "an exception of unknown kind";
    }
    // A failed frame is timed as a finished one, so a step that throws every
    // frame does not run frames back to back.
    m_stopwatch.reset();
    m_stopwatch.start();
    m_inFrame = false;
    if (!failure.empty()) noteFailure(failure);
    return true;
}

void tbFrameDrive::runSteps() {
    m_frame.update();
    m_frame.purge();
    m_frame.redraw();
    m_frame.afterFrame();
}

void tbFrameDrive::noteFailure(const std::string& what) {
    if (what != m_lastLogged) simLog("A frame failed: " + what + "\n");
    m_lastLogged = what;
    if (++m_failedFrames == 1 && m_onFailure) m_onFailure(what);
}

double tbFrameDrive::msUntilDue() const {
    if (m_inFrame) return m_thresholdMs;
    const double left = m_thresholdMs - m_stopwatch.getElapsed();
    // A reading that does not compare runs the frame at once, as in tick.
    return left > 0.0 ? left : 0.0;
}

int tbFrameDrive::nextTickMs() const { return std::max(1, static_cast<int>(std::ceil(msUntilDue()))); }
