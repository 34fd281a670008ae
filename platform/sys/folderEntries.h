// The names in an open folder, read once: a caller that removes or moves
// entries while it goes through them needs the list taken before the first
// change, not a listing that shifts under it.
#pragma once

#include <string>
#include <vector>

namespace sys {

// Every name in the open folder `folder` but "." and "..", sorted (the folder may
// be open O_PATH: it is opened again through "." to be read). Empty when it
// cannot be read.
std::vector<std::string> folderEntries(int folder);

}  // namespace sys
