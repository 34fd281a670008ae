// The folders the editor writes to, under the user's simulator folder (the
// settings folder): its settings, its projects, exported schemes and exported
// flying sites. They are made at start-up when missing, so a first run on a
// fresh account can save at once.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

inline constexpr std::array<const char*, 4> kAppDataFolders = {"Settings", "Projects", "Schemes", "Flying sites"};

// Makes the simulator folder and each of the folders above inside it, where
// missing. False, with the system's reason in `error`, when one cannot be
// made (the others are still tried).
bool tbCreateAppDataFolders(const std::string& simulatorFolder, std::string* error = nullptr);

// A folder the editor cannot write to, and the system's reason.
struct tbUnwritableFolder {
    std::string folder;
    std::string reason;
};

// Whether files can be saved in a folder, with the system's reason when not
// (tbCanSaveIn; tests give their own).
using tbFolderWriteCheck = std::function<bool(const std::string& folder, std::string* reason)>;

// Whether the editor's saves will work in `folder`: writes a small file there
// as the file writer writes its temporaries (the writer's own temporary, so
// no other start and no save's sweep shares its name), flushes it, reads it
// back by a full path as long as the editor's longest file there would
// have, and removes it. A full disk, a read-only folder or a path too long
// for a file of the editor's fails it, with the system's reason.
bool tbCanSaveIn(const std::string& folder, std::string* reason);

// The first of the folders above that cannot be written to, after
// tbCreateAppDataFolders: a folder that could not be made is told by the
// nearest folder above it that exists (a read-only home or documents folder,
// where it could not be made), an existing one by itself; a path longer than
// the system takes is told by the simulator folder when that is already too
// long (else by the folder itself), with "File name too long". Nothing when
// every folder takes files.
std::optional<tbUnwritableFolder> tbFindUnwritableAppDataFolder(const std::string& simulatorFolder,
                                                                const tbFolderWriteCheck& canWrite);

// What the editor tells at start about such a folder.
std::string tbUnwritableFolderText(const tbUnwritableFolder& problem);

// The simulator folder the editor works in, given the one it would use
// (`wanted`: "<documents or -SETTINGSPATH folder>/TolvaneSim"). Every folder
// from the one named down to the files must be the editor's user's own
// (root's, for root): the named folder, the simulator folder and each of
// the folders above inside it (the log's folder is the simulator folder).
// Where any of them is another user's, or reached through a link another
// user made, the simulator folder in the user's own documents folder is
// used instead: the one the variables name (root's own HOME when a folder of
// hers was given on the command line), else the one under the password
// database's home (a start under `sudo -E` keeps her variables), the first
// whose folders are all the user's. `notice` then gets what to tell once:
// which folder, whose, and where the work goes. `wanted` stays, with
// nothing to tell, where its folders are all the user's own, or where the
// user has no other folder to work in.
std::string tbOwnSimulatorFolder(const std::string& wanted, std::string& notice);

// What the editor tells at start when the "-SETTINGSPATH" folder `given`
// belongs to another user and the user's own simulator folder `used` is
// used instead.
std::string tbRefusedSettingsPathText(const std::string& given, const std::string& used);
