// The export of a flying site into its folder, over a plain record of what
// the site holds (tbSiteExportInput), so that it runs without a device.
// `tbProject_flyingsite::exportScenery` reads the site's textures back into
// that record and hands it here.
//
// What it writes is named in tbSiteExportNames.h. The export changes the
// site folder all at once or not at all (tbSiteExportBuild.h): the whole
// new site is built in a folder beside the earlier one, which keeps the
// user's own files, and takes its place in one step once the site file is
// written too. So a failed export leaves the earlier export as it was, and
// a first export that fails leaves no folder behind. No export starts
// without the user's stamp book, nor while another export of the same site
// runs.
//
// Pictures that cannot be read or written do not stop the export: they are
// collected and reported by name, while the site file still names them; an
// earlier export's file of that name stays (reported as kept, not missing).
// The cube map and the ambient sound likewise, but when either is then not
// there at all the export fails: the site would name a file it has not got.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/site/tbSiteExportImages.h"
#include "app/site/tbSiteTvfFile.h"

struct tbSiteExportInput {
    std::string folder;      // the site folder (F), a full path
    // The folder the replace question named, opened as it was asked (a
    // descriptor the caller keeps open; -1 when none was asked about):
    // what stands at the site's name must be that very folder, else
    // nothing is exported.
    int askedFolder = -1;
    std::string exportName;  // the project's export name (S)
    uint32_t imageMode = 0;  // 0 six cube images, 1 one spherical image
    tbSiteFaces faces;       // six-image mode: level 0 of each slot's texture
    std::string sphereImage;  // one-image mode: the loaded picture's path, empty when none is loaded
    d3dx::Image cubemap;      // the reflection cube map; no surfaces when the project has none
    d3dx::Image waterMask;    // read only with the water enabled
    std::string ambientSound;  // path; empty or "[none]" when there is none
    // Everything else of the site file; the image, cube map, sound and
    // bitmap fields are filled by the export.
    tbSiteTvfData site;
    // Images already known to be missing (a slot whose picture never
    // loaded, a texture that could not be read back), one line each.
    std::vector<std::string> missing;
};

struct tbSiteExportReport {
    bool siteFileWritten = false;
    std::string failure;               // why the site file was not written
    std::vector<std::string> missing;  // one line per picture or file left out
    // One line per file not written whose earlier export stays in its place.
    std::vector<std::string> kept;
    // The first file that could not be written (under the site folder) and
    // the system's reason: what a failure box leads with.
    struct {
        std::string file, reason;
    } firstNotWritten;
    // What was put right of exports beside this one that were interrupted,
    // the hidden folders left alone there, and what the earlier site folder
    // still holds when it could not go: one paragraph each.
    std::vector<std::string> interrupted;
};

// Writes the site. `progress` gets percentages 0..100 between the steps.
tbSiteExportReport tbExportSite(const tbSiteExportInput& input, const std::function<void(float)>& progress);

// The user's text for a report: empty when everything was written. A
// failure leads with the first file that could not be written and why, then
// says why the site was not exported, then lists the other files once.
std::string tbSiteExportMessage(const tbSiteExportReport& report);
