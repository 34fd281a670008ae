// A folder of the program's own that only this user may enter, made in an
// open folder of the user's (the stamps' and the kept bytes' folders): no
// other user may put anything there or read what the program keeps.
#pragma once

#include <string>

namespace sys {

// Opens the folder `name` in the open folder `parent` (AT_FDCWD: a path),
// making it (0700) when missing, when it is a folder (not a link) of this
// user's that no one else may write; its mode is narrowed to 0700. The
// descriptor (O_RDONLY|O_DIRECTORY), or -1.
int openOwnFolderAt(int parent, const std::string& name);

}  // namespace sys
