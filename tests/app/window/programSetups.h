// The two desktops a program test runs the program on, as a table its
// parameterised tests take: under a window manager (openbox), which frames,
// places and focuses the windows itself, and on a bare X server, where
// nothing does but the program. The setup's name ends the test's name and
// names its artefacts' folder.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace programsetups {

struct Setup {
    const char* name;
    bool windowManager;
};

inline const auto kSetups =
    ::testing::Values(Setup{"UnderAWindowManager", true}, Setup{"OnABareServer", false});

inline std::string setupName(const ::testing::TestParamInfo<Setup>& info) { return info.param.name; }
// The setup by its name in the test's listing, which CTest takes over.
inline void PrintTo(const Setup& setup, std::ostream* out) { *out << setup.name; }

}  // namespace programsetups
