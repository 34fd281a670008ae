// A thread's share of the cores: work that nobody waits on may run behind
// the program's own. Linux keeps the share (the nice value) per thread, and
// a thread started by one so lowered starts with its share.
#pragma once

namespace sys {

// Gives the calling thread the smallest share the user's other work leaves
// it (nice 10 above its own), for good: an unprivileged thread cannot raise
// it again. False when the system refused (the thread runs on as it was).
bool lowerThisThreadsPriority();

}  // namespace sys
