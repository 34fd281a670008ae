// Exports cut short across a user's flying sites, put right without ever
// writing into a site folder: the editor's next start, and every export for
// the sites beside its own, removes the hidden folders an export left
// beside a site (tbSiteExportFolders.h) that it can prove are its own: a
// new site that never took the site's place goes; an earlier site folder
// left beside one is emptied of what the export replaced or carried and
// goes; where the site's name was left free between the two renames of a
// file system that cannot exchange, the new site takes it (or, were it
// gone, the earlier one takes it back). Every folder named like these that
// is not provably the export's own is left alone and named, as is what an
// earlier folder still holds. A site whose export runs now is passed by.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/stamps.h"

struct tbExportRecovery {
    // Exchanges finished or reversed: good news.
    std::vector<std::string> putRight;
    // Folders left alone, and what is still kept beside a site.
    std::vector<std::string> leftAlone;
};

// Deals with the hidden folders in the open folder `parent` (its path
// `parentPath`, for words) by the rules above.
tbExportRecovery tbRecoverSiteFolders(const sys::StampBook& book, int parent, const std::string& parentPath);
// The same for the folder at `sitesFolder` (nothing when it is not there),
// with the user's stamp book: what the program's start does.
tbExportRecovery tbRecoverSiteFolders(const std::string& sitesFolder);

// What the user is told, one paragraph a fact ("" when there is nothing).
std::string tbRecoveryText(const tbExportRecovery& recovery);
