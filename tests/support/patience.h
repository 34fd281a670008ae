// How long a test waits for a state it asked for (a window, a title, a
// file, a picture, an event handled): generous, as a build with sanitizers
// on a machine loaded to several times its processors can take minutes over
// what takes seconds on a quiet one. Reaching the state ends the wait; the
// limit only bounds a run whose state never comes, and stays below the
// time CTest gives a test (cmake/TolvaneTests.cmake), so such a run fails
// with its wait's message and log rather than being killed.
#pragma once

namespace testsupport {

inline constexpr int kPatienceMs = 360000;

}  // namespace testsupport
