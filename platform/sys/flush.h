// Flushing to the disk: a file's bytes, and a folder's entries (a rename or
// a new name is an entry in its folder; until the folder is flushed a power
// cut may forget it even though the file's bytes are safe).
#pragma once

namespace sys {

// fsync(2) of an open file: 0, or the errno code.
int flushFile(int fd);

// Flushes the open folder `folder`'s entries. It may be open in any way
// (O_PATH included: the folder is opened again through "." for the flush).
// 0, or the errno code.
int flushFolder(int folder);

}  // namespace sys
