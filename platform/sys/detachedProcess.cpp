#include "platform/sys/detachedProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace sys {

bool startDetached(const std::vector<std::string>& arguments, std::string* error) {
    if (arguments.empty()) {
        if (error) *error = std::strerror(EINVAL);
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The program gets the standard three and nothing else: a descriptor a
    // library opened without close-on-exec (the toolkit's, a log of its
    // own) would otherwise live on in it, holding the file open or letting
    // it write there.
    posix_spawn_file_actions_t actions;
    if (const int failed = posix_spawn_file_actions_init(&actions); failed != 0) {
        if (error) *error = std::strerror(failed);
        return false;
    }
    int failed = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // posix_spawnp reports a program that cannot be run as its result.
    if (failed == 0) failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        if (error) *error = std::strerror(failed);
        return false;
    }
    // Whoever waits for it, the program leaves no zombie behind.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace sys
