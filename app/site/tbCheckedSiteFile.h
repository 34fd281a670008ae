// tbCheckedSiteFile: a flying-site project file read whole, checked, and
// built into the objects and positions a site will hold
// (tbProject_flyingsite::readFile). Opening from it moves them into the
// site, so Open builds each object once, and before the current site goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/site/tbCollisionObject.h"
#include "app/site/tbFlyingSiteFile.h"
#include "app/site/tbFlyingSitePosition.h"

struct tbCheckedSiteFile {
    std::string path;
    tbFlyingSiteFileData file;
    // In file order; their manipulators hidden until the site's frame shows them.
    std::vector<std::unique_ptr<tbCollisionObject>> objects;
    std::vector<std::unique_ptr<tbFlyingSitePosition>> positions;
};
