// The pop-ups of the tool bars (the brush-shape picker and the text editor)
// close with the project they were opened over: every change of mode closes
// them and lifts the button that opened them, whether or not a mouse button
// was pressed, while a press on the pop-up itself leaves it open.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbToolState.h"
#include "app/shell/tbToolbarHost.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

struct Popups {
    Popups() : host([](const std::string&) {}) {
        for (tbBar bar : {tbBar::brushShapePicker, tbBar::textEditor}) {
            auto* window = new wxFrame(nullptr, wxID_ANY, "pop-up", wxPoint(100, 100), wxSize(120, 80));
            windows.push_back(window);
            host.registerBar(bar, window);
            host.setPopupOpener(bar, nullptr, [this, bar] { released.push_back(bar); });
        }
        tools.setView(&host);
    }
    ~Popups() {
        tools.setView(nullptr);
        for (wxFrame* window : windows) window->Destroy();
    }
    void openBoth() {
        for (wxFrame* window : windows) window->Show();
        released.clear();
    }

    tbToolbarHost host;
    tbToolState tools;
    std::vector<wxFrame*> windows;
    std::vector<tbBar> released;
};

TEST(ToolbarPopups, EveryChangeOfModeClosesThemAndLiftsTheirButtons) {
    ASSERT_TRUE(test::startWx());
    Popups popups;
    const int32_t modes[] = {tbToolState::kModeNone, tbToolState::kModeScheme, tbToolState::kModeFlyingSite};
    for (int32_t mode : modes) {
        SCOPED_TRACE(mode);
        popups.tools.setMode(tbToolState::kModeScheme);
        popups.openBoth();
        popups.tools.setMode(mode);
        EXPECT_FALSE(popups.host.isShown(tbBar::brushShapePicker));
        EXPECT_FALSE(popups.host.isShown(tbBar::textEditor));
        EXPECT_EQ(popups.released, (std::vector<tbBar>{tbBar::brushShapePicker, tbBar::textEditor}));
    }
    // A closed pop-up is not closed again: its button stays as it is.
    popups.released.clear();
    popups.tools.setMode(tbToolState::kModeScheme);
    EXPECT_TRUE(popups.released.empty());
}

TEST(ToolbarPopups, APressOnAPopupLeavesItOpenAndAPressElsewhereClosesIt) {
    ASSERT_TRUE(test::startWx());
    Popups popups;
    popups.openBoth();
    popups.host.closePopups(popups.windows[1]);
    EXPECT_FALSE(popups.host.isShown(tbBar::brushShapePicker));
    EXPECT_TRUE(popups.host.isShown(tbBar::textEditor)) << "the press was on the text editor";
    EXPECT_EQ(popups.released, std::vector<tbBar>{tbBar::brushShapePicker});
    popups.host.closePopups(nullptr);
    EXPECT_FALSE(popups.host.isShown(tbBar::textEditor));
}

}  // namespace
