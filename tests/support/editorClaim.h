// The selection by which the editor holds its display for the test's user,
// named as the program names it: the single-instance tests take it, and
// watch it to know when an ending editor has let go of it.
#pragma once

#include <unistd.h>

#include <string>

namespace testsupport {

inline std::string editorClaimName() { return "_TOLVANE_TolvaneBuilder_v2_5_a_U" + std::to_string(geteuid()); }

}  // namespace testsupport
