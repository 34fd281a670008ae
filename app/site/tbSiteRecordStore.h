// Where an export's record of the files it wrote (tbSiteExportRecord.h)
// lives: in the exporting user's own state folder, as a package manager
// keeps its file lists in its own database and not beside the files it
// installed. Only that user writes there (the stamp book's folder,
// sys::StampBook::programFolder, 0700), so a record read back is one this
// user's export made; nothing in the site folder is evidence of anything.
//
// - One record a site, named by a hash of the site folder's path
//   (site-records/<16 hex digits>), the path itself in the record: a site
//   is known by where it lies, not by a device or inode number, which a
//   disk plugged in again or a share mounted again changes, and which a
//   restore from a backup changes for every file.
// - An export writes its record, flushed, as a pending one of its own
//   (<that>.new-<id>) before its site takes the site folder's place, and
//   makes it the site's record once it has: a kill in between leaves both,
//   and a file either proves (bytes this user's export wrote at that name)
//   is the export's.
// - A site exported by another user, copied from elsewhere, or whose
//   record went with a lost state folder has no record of this user's: no
//   file there is proven the export's, and all of them stay.
#pragma once

#include <string>
#include <vector>

#include "app/site/tbSiteExportRecord.h"
#include "platform/sys/stamps.h"

// The files this user's records of the site at `sitePath` name (the site's
// record and any pending one): a name may come twice, with other bytes.
// Empty when there is none, or none is whole.
std::vector<tbSiteRecordFile> tbReadSiteRecords(const sys::StampBook& book, const std::string& sitePath);

// Writes `record` as the pending record of the export `id`, flushed: 0 or
// the errno code.
int tbWritePendingSiteRecord(const sys::StampBook& book, const std::string& id, const tbSiteRecord& record);
// The export `id` put its site in place: its pending record becomes the
// site's, and pending ones that exports cut short left go. 0 or the errno
// code.
int tbCommitSiteRecord(const sys::StampBook& book, const std::string& id, const std::string& sitePath);
// The export `id` did not put its site in place: its pending record goes.
void tbDropPendingSiteRecord(const sys::StampBook& book, const std::string& id, const std::string& sitePath);

// Whether the open file `fd` is a regular file of exactly `file`'s size
// holding exactly its bytes: the size is compared first, and nothing past
// it is read, however large the file (a sparse hole costs nothing).
bool tbHoldsRecordedBytes(int fd, const tbSiteRecordFile& file);
