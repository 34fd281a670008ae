// The file writer's system calls (app/shell/tbSaveCalls.h) passed on and
// counted, for tests that stop or kill a save at a chosen call: each call
// first runs `before` with its number (from 1) and the descriptor it writes
// or flushes (-1 for the others); a write passes at most 64 KiB, so a big
// file takes many.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/shell/tbSaveCalls.h"

namespace testsupport {

struct CountedSaveCalls : tbSaveCalls {
    explicit CountedSaveCalls(std::function<void(int call, int fd)> before) : before(std::move(before)) {}
    ~CountedSaveCalls() override { tbSetSaveCalls(previous); }
    CountedSaveCalls(const CountedSaveCalls&) = delete;
    CountedSaveCalls& operator=(const CountedSaveCalls&) = delete;

    int create(const std::string& target, int folder, const char* name, int flags, mode_t mode, int* fd) override {
        before(++calls, -1);
        return previous->create(target, folder, name, flags, mode, fd);
    }
    int write(const std::string& target, int fd, const void* bytes, size_t size, size_t* written) override {
        before(++calls, fd);
        return previous->write(target, fd, bytes, std::min<size_t>(size, 1 << 16), written);
    }
    int sync(const std::string& target, int fd) override {
        before(++calls, fd);
        return previous->sync(target, fd);
    }
    int replace(const std::string& target, int folder, const char* from, const char* to) override {
        before(++calls, -1);
        return previous->replace(target, folder, from, to);
    }
    int placeNew(const std::string& target, int folder, const char* from, const char* to) override {
        before(++calls, -1);
        return previous->placeNew(target, folder, from, to);
    }
    int remove(const std::string& target, int folder, const char* name) override {
        before(++calls, -1);
        return previous->remove(target, folder, name);
    }

    std::function<void(int, int)> before;
    int calls = 0;
    tbSaveCalls* previous = tbSetSaveCalls(this);
};

// Kills the process at the call numbered `killAt`.
inline std::function<void(int, int)> killAtCall(int killAt) {
    return [killAt](int call, int) {
        if (call == killAt) ::kill(::getpid(), SIGKILL);
    };
}

}  // namespace testsupport
