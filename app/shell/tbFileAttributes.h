// What a new file takes over from the one it replaces (tbAtomicSave.h):
// everything the user set up around the old bytes. Whatever cannot be
// given to the new file (only root may give a file away; a file system may
// take no attribute) makes the writer rewrite the old file in place
// instead, so nothing is ever lost or changed silently.
#pragma once

#include <sys/stat.h>

// Gives `to` the owner and group of the file whose status is `old`. False
// when the system refuses (another user's file, a group the user is not in).
bool tbGiveOwnerAndGroup(const struct stat& old, int to);

// Gives `to` the permission bits, the ACL and the extended attributes of the
// open file `from` (status `old`), with libacl and libattr, as cp -a does: a
// group's bits under an ACL are the ACL's mask, so they are set by the ACL,
// never as plain bits. False when any of them cannot be given.
bool tbGivePermissionsAndAttributes(int from, const struct stat& old, int to);

// Gives the new file `to`, made in the open folder `folder`, the permission
// bits and ACL that open(2) with mode 0666 gives a new file there: the
// folder's default ACL where it has one (the kernel applies no umask then),
// else 0666 less the umask. False (errno set) when they cannot be given.
bool tbGiveNewFilePermissions(int folder, int to);
