/*
 * Builds the presenter for the flying site's bars, makes each bar and editor window bound to one
 * of the presenter's models, and registers them with the tool-bar host. The presenter's setup
 * carries the message box, the file browser, the colour picker and the picture folder. The
 * presenter then becomes the host's tool-bar follower and gets window callbacks for shown bars,
 * dropped lists and keyboard focus. Only after that wiring is it bound. The lambdas hold the host,
 * the app and the command windows by reference, so those must outlive the presenter and its
 * windows.
 */
#include "app/site/bars/tbSiteToolBars.h"

#include <wx/textctrl.h>

#include "app/shell/tbApplication.h"
#include "app/shell/tbBarColours.h"
#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbErrorBox.h"
#include "app/shell/tbToolState.h"
#include "app/shell/tbToolbarHost.h"
#include "app/site/bars/CDlgCollisionBar.h"
#include "app/site/bars/CDlgLightingBar.h"
#include "app/site/bars/CDlgPanoBar.h"
#include "app/site/bars/CDlgPositionsBar.h"
#include "app/site/bars/CDlgToolboxFlyingSite.h"
#include "app/site/bars/CDlgWeatherBar.h"
#include "app/site/bars/CDlg_coll_object.h"
#include "app/site/bars/CDlg_coll_water.h"
#include "engine/core/utilsStrings.h"

namespace {

using Bar = tbSiteBars::Bar;

constexpr const char* kSiteBarsTitle = "Flying site";

// Panorama, and any value the switch does not name, reaches the return after the switch and maps
// to the panorama bar.
tbBar hostBarOf(Bar bar) {
    switch (bar) {
    case Bar::collision: return tbBar::collisionBar;
    case Bar::positions: return tbBar::positionsBar;
    case Bar::weather: return tbBar::weatherBar;
    case Bar::panorama: break;
    }
    return tbBar::panoramaBar;
}

sitebars::PresenterSetup setupOf(wxWindow* mainWindow, CtolvaneBuilderApp& app, tbCommandWindows& windows) {
    sitebars::PresenterSetup setup;
    setup.tell = [](const std::string& text) { tbErrorBox(kSiteBarsTitle, text); };
    setup.panorama.chooseFile = [&windows](const tbFileRequest& request) { return windows.chooseFile(request); };
    // The panorama bar's refusals use the same message box, titled with the site bars' title.
    setup.panorama.tell = setup.tell;
    setup.lighting.pickColour = [mainWindow, &app](const simColour& start) -> std::optional<simColour> {
        return tbPickColour(mainWindow, start, tbBarSwatches(app));
    };
    setup.pictureFolder = utils::joinPath(app.getProgramFolder(), "resources/environments");
    return setup;
}

}  // namespace

std::unique_ptr<sitebars::SiteBarsPresenter> tbCreateSiteToolBars(wxWindow* mainWindow, tbToolbarHost& host,
                                                                  CtolvaneBuilderApp& app,
                                                                  tbCommandWindows& windows) {
    // Made before any window, because each window binds to a model inside it; the unique_ptr keeps
    // those models at one address when the presenter is returned.
    auto presenter = std::make_unique<sitebars::SiteBarsPresenter>(setupOf(mainWindow, app, windows));
    sitebars::SiteBarsPresenter& bars = *presenter;

    // Given to the toolbox model, this hides the five site bars; the object editors are not in the
    // list.
    auto hideSiteBars = [&host] {
        for (tbBar bar : {tbBar::panoramaBar, tbBar::lightingBar, tbBar::collisionBar, tbBar::positionsBar,
                          tbBar::weatherBar})
            host.hide(bar);
    };
    auto* toolbox = new CDlgToolboxFlyingSite(
        mainWindow, sitebars::SiteToolboxModel([&app](int32_t tool) { app.tools().setTool(tool); }, hideSiteBars));
    host.registerBar(tbBar::flyingSiteToolbox, toolbox);
    host.addToolbox(toolbox);
    host.registerBar(tbBar::panoramaBar, new CDlgPanoBar(mainWindow, bars.panorama));
    host.registerBar(tbBar::lightingBar, new CDlgLightingBar(mainWindow, bars.lighting));
    // Kept as a raw pointer because isDropped below asks this window whether its list is dropped.
    auto* collisionBar = new CDlgCollisionBar(mainWindow, bars.collision);
    host.registerBar(tbBar::collisionBar, collisionBar);
    host.registerBar(tbBar::positionsBar, new CDlgPositionsBar(mainWindow, bars.positions));
    auto* weatherBar = new CDlgWeatherBar(mainWindow, bars.weather);
    host.registerBar(tbBar::weatherBar, weatherBar);
    host.registerBar(tbBar::primitiveEditor, new CDlg_coll_primitive(mainWindow, bars.primitiveEditor));
    host.registerBar(tbBar::areaEditor, new CDlg_coll_area(mainWindow, bars.areaEditor));
    host.registerBar(tbBar::heightMapEditor, new CDlg_coll_hmap(mainWindow, bars.heightMapEditor));
    host.registerBar(tbBar::skylineEditor, new CDlg_coll_skyline(mainWindow, bars.skylineEditor));
    host.registerBar(tbBar::waterEditor, new CDlg_coll_water(mainWindow, bars.water));

    // As a follower, the presenter hears the tool state's hideToolBars and showToolBar calls.
    host.addToolBarFollower(&bars);
    bars.isShown = [&host](Bar bar) { return host.isShown(hostBarOf(bar)); };
    // Only the collision and weather bars have lists that answer; every other bar counts as not
    // dropped.
    bars.isDropped = [collisionBar, weatherBar](Bar bar) {
        return (bar == Bar::collision && collisionBar->listDropped()) ||
               (bar == Bar::weather && weatherBar->listDropped());
    };
    // Asks about whichever window has the focus at the moment of each call, not at setup.
    bars.keyboardInView = [&host] { return tbKeysReachView(host, wxWindow::FindFocus()); };
    // Bound last, so the project and the objects reach a presenter whose window callbacks are
    // already set.
    bars.bind();
    return presenter;
}

bool tbKeysReachView(const tbToolbarHost& host, wxWindow* focus) {
    // Keys reach the view unless the focus is a text control or lies in one of the host's bars.
    return !dynamic_cast<wxTextCtrl*>(focus) && !host.barOf(focus);
}
