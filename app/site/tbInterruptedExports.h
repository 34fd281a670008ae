// Interrupted site exports put right across a user's flying sites: as a
// database rolls back its journal at its next open, the editor's next start
// undoes every export it finds cut short in the site folders under its
// "Flying sites" folder, before the simulator or anyone else reads a site
// that is half one export and half another; an export does the same for the
// site folders beside its own.
#pragma once

#include <string>
#include <vector>

#include "app/site/tbStagingFolder.h"

// Deals with the abandoned staging folders (tbStagingFolder.h) in every
// site folder in `sitesFolder` that no export holds now.
tbStagingRecovery tbRecoverSiteFolders(const std::string& sitesFolder);

// What the user is told of `recovery`: what was undone and what could not
// be, as one text ("" when nothing was found).
std::string tbRecoveryText(const tbStagingRecovery& recovery);
