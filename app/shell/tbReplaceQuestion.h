// The question asked before a file or folder is replaced: it names what
// would really change, so a link at the name that leads elsewhere is told
// together with where it leads.
#pragma once

#include <string>

#include "platform/sys/fileDescriptor.h"

class wxWindow;

// Asks "<path> already exists.\nDo you want to replace it?", or, when a
// link at `path` leads to `changed`, "<path> already exists, as a link to
// <changed>.\nDo you want to replace <changed>?". True on Yes.
bool tbConfirmReplace(const std::string& path, const std::string& changed, const std::string& title,
                      wxWindow* parent = nullptr);

// The folder a replace of the folder at `path` would change: "" when
// nothing is there, else its real path (where a link leads).
std::string tbFolderAReplaceChanges(const std::string& path);

// That folder opened (O_PATH) as the question about it is asked, found by
// the one path walk through no link another user owns: what is replaced is
// then this very folder or nothing, whatever a link on the way leads to
// later. Not open when no folder is there.
sys::FileDescriptor tbOpenFolderAReplaceChanges(const std::string& path);
