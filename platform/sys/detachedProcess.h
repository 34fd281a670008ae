// Starting another program and letting it run on its own (the desktop's
// opener for a document).
//
// The arguments go to the program as the bytes they are: a file name that
// is not UTF-8 (a folder named in Latin-1 on an older disk) reaches it
// unchanged, where a toolkit's text would have to decode it first.
#pragma once

#include <string>
#include <vector>

namespace sys {

// Starts `arguments[0]`, looked up on PATH when it has no '/', with
// `arguments` as its argument list, and does not wait for it; the program
// is reaped when it ends. True once the program runs; false (with the
// system's reason in `error`) when there are no arguments or it cannot be
// started.
bool startDetached(const std::vector<std::string>& arguments, std::string* error = nullptr);

}  // namespace sys
