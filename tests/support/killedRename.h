// Stops a forked child as a crash would, just before a plain rename (no
// flags) onto a chosen name: the second step of renameNoReplace's fallback
// for a folder (an empty folder made at the name, then a rename onto it),
// on a file system whose client refuses rename flags. The binary's own
// renameat stands in front of the C library's (killedRename.cpp), as
// refusedRenameFlags.cpp does for renameat2: a test that names
// killBeforeRenameOnto links it in.
#pragma once

#include <string>

namespace testsupport {

// From now on, in this process, a renameat onto the name `to` (its last
// part, in any folder) kills the process with SIGKILL before it is made.
// For a forked child only.
void killBeforeRenameOnto(const std::string& to);

}  // namespace testsupport
