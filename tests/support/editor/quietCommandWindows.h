// The main window's commands' windows as tests stand them in: every dialog
// is cancelled and every bar, title and quit is let pass unseen, so a test's
// fake overrides only the answers and records its case is about.
#pragma once

#include <string>

#include "app/shell/tbCommandWindows.h"

namespace testsupport {

class QuietCommandWindows : public tbCommandWindows {
public:
    std::string pickModel() override { return {}; }
    std::string chooseFile(const tbFileRequest&) override { return {}; }
    std::string chooseSchemeName(const std::string&, const std::string&) override { return {}; }
    bool chooseSiteNames(std::string&, std::string&, std::string&, sys::FileDescriptor&) override { return false; }
    void showOptions() override {}
    void setTitle(const std::string&) override {}
    void quit() override {}
    void showBar(tbBar) override {}
    void refreshBrushBar() override {}
    void exchangeToolSettings(bool) override {}
    void resetToolbars() override {}
};

}  // namespace testsupport
