// How a test or a benchmark starts the built program: the program beside the
// calling one, on a given display, with a fresh home folder of its own (HOME
// and the XDG folders, so its settings and documents never meet the user's
// or another run's).
#pragma once

#include <string>

#include "tests/support/childProcess.h"

namespace testsupport {

// <folder of the calling program>/tolvaneBuilder (the build's bin folder).
std::string builtProgramPath();
// The folder of the calling program.
std::string callingProgramFolder();

// Makes the folders of a home under `home` (its documents folder is
// <home>/Documents) and gives the variables that point a program at them:
// HOME and the XDG folders set, the names that would reach past them unset.
ChildOptions homeEnvironment(const std::string& home);
// The home's environment with `display` and the X11 backend of GTK.
ChildOptions programEnvironment(const std::string& home, const std::string& display);

}  // namespace testsupport
