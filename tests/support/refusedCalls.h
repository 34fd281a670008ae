// The count a test binary's own stand-in for one system call keeps
// (refusedLinks.cpp for linkat, refusedRenameFlags.cpp for renameat2):
// while any refusal of that call lives, the stand-in refuses it, and the
// calls it refused since the newest refusal began are counted.
#pragma once

#include <atomic>

namespace testsupport {

class RefusedCalls {
public:
    // A refusal begins or ends.
    void begin() {
        ++m_refusing;
        m_refused = 0;
    }
    void end() { --m_refusing; }
    // Whether a call is refused now (then it is counted).
    bool refuse() {
        if (m_refusing.load() <= 0) return false;
        ++m_refused;
        return true;
    }
    int refused() const { return m_refused.load(); }

private:
    std::atomic<int> m_refusing{0};
    std::atomic<int> m_refused{0};
};

}  // namespace testsupport
