#include "platform/sys/threadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

bool lowerThisThreadsPriority() {
    // getpriority may return -1 as a value: errno tells it from a failure.
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, ::gettid());
    if (now == -1 && errno != 0) return false;
    return ::setpriority(PRIO_PROCESS, ::gettid(), now + 10) == 0;
}

}  // namespace sys
