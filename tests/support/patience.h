// How long a test waits for a state it asked for (a window, a title, a
// file, a picture, an event handled): generous, as a build with sanitizers
// on a machine busy with other work can take a minute over what takes a
// second on a quiet one. Reaching the state ends the wait; the limit only
// bounds a run whose state never comes.
#pragma once

namespace testsupport {

inline constexpr int kPatienceMs = 180000;

}  // namespace testsupport
