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
    if (failure.empty()) {
        m_failureWaitMs = 0.0;
        tellStatus({});
        return true;
    }
    m_failureWaitMs = m_failureWaitMs == 0.0 ? kFirstFailureWaitMs
                                             : std::min(2.0 * m_failureWaitMs, kLongestFailureWaitMs);
    // What recovering throws is logged like the frame's own failure; the
    // next frame recovers again should it be needed.
    try {
        m_frame.recover();
    } catch (const std::exception& error) {
        simLog(std::string("Recovering from a failed frame failed: ") + error.what() + "\n");
    } catch (...) {
        simLog("Recovering from a failed frame failed\n");
    }
    noteFailure(failure);
    tellStatus(failure);
    return true;
}

void tbFrameDrive::runSteps() {
    m_frame.update();
    m_frame.purge();
    m_frame.redraw();
    m_frame.afterFrame();
}

namespace {

// Whether a count is one the log is told of as it grows: 1, 10, 100, ...
bool isPowerOfTen(long count) {
    while (count >= 10 && count % 10 == 0) count /= 10;
    return count == 1;
}

}  // namespace

void tbFrameDrive::noteFailure(const std::string& what) {
    ++m_failedFrames;
    const auto known = std::find_if(m_failureKinds.begin(), m_failureKinds.end(),
                                    [&](const FailureKind& kind) { return kind.what == what; });
    if (known != m_failureKinds.end()) {
        if (isPowerOfTen(++known->count))
            simLog("A frame failed " + std::to_string(known->count) + " times so far: " + what + "\n");
        return;
    }
    // A text that changes every frame (a counter in it) would still flood:
    // past a few kinds the rest are counted together.
    if (m_failureKinds.size() == kToldKinds) {
        if (isPowerOfTen(++m_otherFailures))
            simLog("Frames with other texts failed: " + std::to_string(m_otherFailures) + " so far, the latest: " +
                   what + "\n");
        return;
    }
    m_failureKinds.push_back({what, 1});
    simLog("A frame failed: " + what + "\n");
    if (m_onFailure) m_onFailure(what);
}

void tbFrameDrive::tellStatus(const std::string& failing) {
    if (failing == m_toldStatus) return;
    m_toldStatus = failing;
    if (m_onStatus) m_onStatus(failing);
}

void tbFrameDrive::logFailureCounts() const {
    for (const FailureKind& kind : m_failureKinds)
        if (kind.count > 1)
            simLog("A frame failed " + std::to_string(kind.count) + " times in all: " + kind.what + "\n");
    if (m_otherFailures > 0)
        simLog("Frames failed " + std::to_string(m_otherFailures) + " more times with other texts\n");
}

double tbFrameDrive::msUntilDue() const {
    if (m_inFrame) return waitMs();
    const double left = waitMs() - m_stopwatch.getElapsed();
    // A reading that does not compare runs the frame at once, as in tick.
    return left > 0.0 ? left : 0.0;
}

int tbFrameDrive::nextTickMs() const { return std::max(1, static_cast<int>(std::ceil(msUntilDue()))); }
