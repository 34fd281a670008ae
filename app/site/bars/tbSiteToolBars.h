// Makes the flying site's toolbox, bars and editors, registers them with
// the main window's tool-bar host and binds their presenter as the site's
// bars. The windows are children of the main window, which deletes them;
// the presenter goes to the caller, who keeps it while the windows live.
#pragma once

#include <memory>

#include "app/site/bars/tbSiteBarsPresenter.h"

class CtolvaneBuilderApp;
class tbCommandWindows;
class tbToolbarHost;
class wxWindow;

// `windows` opens the file browser for the panorama's pictures and sound.
std::unique_ptr<sitebars::SiteBarsPresenter> tbCreateSiteToolBars(wxWindow* mainWindow, tbToolbarHost& host,
                                                                  CtolvaneBuilderApp& app, tbCommandWindows& windows);

// Whether keys typed with the focus on `focus` (null: no window of ours)
// are the 3-D view's. Key events of every window reach the engine, yet a
// key typed into a text box, or anywhere in a bar or an editor of the host
// (a drop-down list takes Delete and Backspace too), is that window's and
// must not delete an area's point or a skyline's post.
bool tbKeysReachView(const tbToolbarHost& host, wxWindow* focus);
