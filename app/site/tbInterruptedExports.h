// Exports cut short across a user's flying sites: the editor's next start,
// and every export for the sites beside its own, removes the hidden folders
// an export left beside a site (tbSiteExportFolders.h) that its stamps
// prove its own by identity, whoever owns the site folder: a new site that
// never took the site's place goes; where the site's name was left free
// between the two renames of a file system that cannot exchange (or holds
// only the empty folder a rename without flags was renaming onto, which its
// stamp proves: placeholders.h), the new site takes it (or, were it gone,
// the earlier one takes it back); where anything else stands there (an
// empty folder the builder made, say), it stays, and the whole new site is
// kept beside it and named once. An earlier site folder left beside a site
// is emptied of what the export replaced or carried and goes; where the
// site is provably that export's new folder, the export is finished as it
// would have finished it (the new folder takes the earlier one's owner,
// mode and attributes, and the builder's folders and files are moved
// over), else nothing is written into the site folder. Every folder of this user's named like these that
// is not provably the export's own is left alone and named with what it
// holds and what to do, as is what an earlier folder still holds; another
// user's unstamped one (a teammate's export beside a shared site) is that
// user's and is passed by. A site whose export runs now is passed by.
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
