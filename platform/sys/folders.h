// The user's folders, found the XDG way.
//
// These stand in for the Windows shell folders the engine asks for: the
// documents folder (the default settings folder) and the local
// application-data folder. Results carry no trailing '/'.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace sys {

// The user's folders are the effective user's own: where a variable names
// a folder another user owns (a start under `sudo -E` keeps the user's
// HOME and XDG variables), the password database's home of the effective
// user stands in for it, so nothing the editor makes lands in another
// user's home as the effective user's. Where that home is no folder, the
// variables are taken as they are.

// The owner of the folder `path` names (of the nearest folder above it
// that is there, while it is missing) when that is another user than the
// effective one and the effective user has a home of its own to work in
// instead; nothing otherwise. A folder given on the command line is judged
// by it as HOME is.
std::optional<uid_t> foreignTreeOwner(const std::string& path);

// $HOME, or the password database's home folder; "." when neither is known.
std::string homeFolder();

// The home the password database names for the effective user, whatever
// HOME says (a start under `sudo -E` keeps another user's); "" when it
// names none.
std::string passwordHomeFolder();

// The password database's name of the user `uid` ("user <uid>" when it
// names none), to tell the user whose a file is.
std::string userName(uid_t uid);

// XDG_DOCUMENTS_DIR from the environment or from the user-dirs.dirs file
// under the XDG config folder; $HOME/Documents when it is not set; $HOME when
// that folder does not exist either. Another user's such folder gives the
// effective user's own home's Documents (or that home).
std::string documentsFolder();
// The documents folder under the password database's home of the
// effective user, whatever the variables say: its Documents when that is a
// folder, else the home itself; "" when the database names no home that is
// a folder. Where the editor works when the folders the variables lead to
// are another user's.
std::string passwordDocumentsFolder();
// The desktop and pictures folders, found the same way (XDG_DESKTOP_DIR,
// $HOME/Desktop; XDG_PICTURES_DIR, $HOME/Pictures; else $HOME).
std::string desktopFolder();
std::string picturesFolder();

// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state:
// where a program keeps what must outlive it but is no user's document.
std::string stateHomeFolder();
// The state home under the password database's home of the effective user:
// where its own state goes when the variables lead to another user's.
std::string passwordStateHomeFolder();

// $XDG_DATA_HOME, else $HOME/.local/share.
std::string localAppDataFolder();

}  // namespace sys
