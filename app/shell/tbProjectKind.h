// tbProjectKind: everything the File commands need to know of one kind of
// project, so that New, Open, Save, Export and the window title run through
// one path for every kind and the commands name none.
//
// Each kind's unit fills its record (the model scheme in app/scheme, the
// flying site in app/site); the main window registers the records with its
// commands under the menu ids that start them. A record never changes once
// registered.
//
// How a command uses the record:
//   New     the save prompt; `chooseNewName` (cancel ends here); the
//           `newProgress` box when it has a title; the current project goes;
//           `make`, then tbProject::onNew with the name; on failure the
//           project is deleted and `newFailed` shown under "New"; on success
//           the brush takes `brushSize`, the tool `newTool` (none keeps the
//           current tool when it is one of the kind's `toolbox`, and takes
//           `openTool` otherwise), the tool state the kind's `mode`.
//   Open    the save prompt; the file browser over "*" + `extension`, titled
//           `openTitle`; `checkFile` reads and checks the chosen file
//           completely while the current project is still open (a refused
//           file leaves it untouched), or `prepareOpen` does and more;
//           `openProgress`; the current project goes; `make`, then
//           tbProject::open (or what `prepareOpen` gave); on success
//           `brushSize`, `openTool`, `mode`.
// Nothing of the new kind shows before the old project has gone: the tool
// state's mode is none from then until the new project has started, and
// the object bar (`showsObjectBar`) shows only once it has.
//   Save    the save browser over `extension`, appended when missing.
//   Export  tbProject::validate; `chooseExportNames` (false: cancelled);
//           `exportProgress`; `exportProject`; on failure `exportFailed`
//           when it has a text (else the kind has said why itself).
//   Title   `windowTitle` of the open project.
//   Start   `atStart` once, as the commands are made at the program's start,
//           with the user's simulator folder: the kind puts right what an
//           earlier run left half done, and says so itself.
// `exchangesToolSettings`: the tool bars give a new project their values
// and show an opened one's. `unavailable`, when set, is all New, Open and
// Export say: the kind is not built in this program yet.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/tbToolTable.h"

class tbCommandWindows;
class tbProject;

struct tbMessageText {
    std::string text;
    std::string title;
};

struct tbProgressText {
    std::string title;  // empty: no progress box
    std::string text;
};

struct tbProjectKind {
    // The tool state's mode while a project of the kind is open.
    int32_t mode = 0;
    // The project file's extension with its dot (".tvp").
    std::string extension;
    std::string openTitle;

    // Makes an empty project, which becomes the current one.
    std::function<tbProject*()> make;
    // The name tbProject::onNew gets; nothing when the user cancelled.
    std::function<std::optional<std::string>(tbCommandWindows&)> chooseNewName;
    // Reads and checks the whole file without building anything; on refusal
    // it has told the user why.
    std::function<bool(const std::string& path)> checkFile;
    // In place of `checkFile` for a kind whose file is costly to build: reads
    // and checks the whole file and builds what the project will hold, while
    // the current project is still open; empty when refused (it has told the
    // user why). Open starts the new project with what it gives instead of
    // tbProject::open, so the file is read and built once.
    std::function<std::function<bool(tbProject&)>(const std::string& path)> prepareOpen;

    tbProgressText newProgress;
    tbProgressText openProgress;
    std::string newFailed;  // shown under "New"

    // A started project shows the object bar.
    bool showsObjectBar = false;
    float brushSize = 25.0f;
    // The toolbox of the kind's tools.
    tbToolbox toolbox = tbToolbox::painting;
    std::optional<int32_t> newTool;
    int32_t openTool = 0;
    bool exchangesToolSettings = false;

    // Export: the names the project is exported under (false: cancelled),
    // then the writing into the user's simulator folder (ending in '/').
    std::function<bool(tbProject&, tbCommandWindows&)> chooseExportNames;
    std::function<bool(tbProject&, const std::string& settingsFolder)> exportProject;
    tbProgressText exportProgress;
    tbMessageText exportFailed;

    // The main window's title while a project of the kind is open;
    // `applicationTitle` is "TolvaneBuilder <version>".
    std::function<std::string(const tbProject&, const std::string& applicationTitle)> windowTitle;

    std::string unavailable;

    std::function<void(const std::string& settingsFolder)> atStart;
};
