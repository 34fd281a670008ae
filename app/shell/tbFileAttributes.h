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

// Gives `to`, a new copy of the open file `from`'s bytes (status `file`),
// what cp gives one: `from`'s permission bits less the umask, its group
// (where the user may not give that group, the copy's group gets no
// access) and its ACL, so the copy is never more open than the file. False
// (errno set) when they cannot be given.
bool tbGiveCopyPermissions(int from, const struct stat& file, int to);

// Gives `to`, made in the open folder `folder`, the permission bits and ACL
// that a create with `mode` (open(2)'s 0666, mkdir(2)'s 0777) gives what is
// new there: the folder's default ACL where it has one (the kernel applies
// no umask then), else `mode` less the umask; a folder keeps the setgid bit
// a setgid folder gave it. False (errno set) when they cannot be given.
bool tbGiveNewPermissions(int folder, int to, mode_t mode);
// The same for a new file (0666).
bool tbGiveNewFilePermissions(int folder, int to);

// Gives the folder `to` (the user's own) what a folder made by a plain mkdir
// in the open folder `folder` (status `status`) takes from it: that folder's
// group and setgid bit where it has the bit, else the user's own group and
// no bit; and its default ACL. Its permission bits stay. False (errno set)
// when these cannot be given (a group the user is not in).
bool tbGiveWhatAFolderGives(const struct stat& status, int folder, int to);

// Gives the folder `to` the default ACL of the folder `from` (none when it
// has none), which whatever is made in `to` then takes. Both are open
// folders. False when it cannot be given (a file system without ACLs has
// none to give: true).
bool tbGiveDefaultAcl(int from, int to);
