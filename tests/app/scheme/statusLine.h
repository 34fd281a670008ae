// The status line as the tool state tells it: the last text set, for the
// tools' tests of what they say of their outcome.
#pragma once

#include <string>

#include "app/shell/tbToolStateView.h"

namespace testsupport {

struct StatusLine : tbToolStateView {
    std::string text;
    void setStatusText(const std::string& said) override { text = said; }
};

}  // namespace testsupport
