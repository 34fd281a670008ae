// tbOptions: the editor's own settings, kept apart from the engine's options.
//
// The settings live in the Lua text file "tolvaneBuilderSettings.sim" in the
// folder "Settings" of the settings folder (the user's simulator folder). The
// file is data: it is read once at start-up on a Lua host of its own that
// has Lua's syntax alone (no library, no engine function) and budgets a
// settings file fits (simScriptHostKind.h), and written once at exit. Some values are this object's own fields; the paint colours,
// the brush and the current tool belong to the tool state and are read into
// it and written from it. Two switches are copied into the engine's options
// when read, and the backdrop colour becomes the view's clear colour.
//
// File layout (every line ends with a line feed): "options = {}", then
// "options.<key> = <integer>" lines in groups split by blank lines, then 120
// swatch lines "options.swatchColour_<row>_<column>_<a|r|g|b>", then one
// blank line. Reading applies each key on its own: a key that is missing or
// not a number (a string Lua reads as a number counts as one) leaves its
// value as it was, except where the table in load() says otherwise.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/tbSettingsLock.h"
#include "engine/core/simColour.h"

class tbToolState;

class tbOptions {
public:
    static constexpr int kSwatchRows = 6;
    static constexpr int kSwatchColumns = 5;
    static constexpr const char* kFileName = "tolvaneBuilderSettings.sim";
    static constexpr const char* kSettingsTitle = "Settings";

    // The defaults below; also sets the tool state's main and second colours
    // to opaque white, the brush size to 5 in [0, 100], the hardness to 50
    // and the angle to 0.
    explicit tbOptions(tbToolState& toolState);

    // Reads the settings file of the settings folder's "Settings" folder
    // (the file the save writes, never one of that name further down).
    // A missing or broken file leaves every key absent; the main colour then
    // is white, the second colour black, and the backdrop goes to the view.
    // A file that is there but cannot be read (not opened, or its script
    // fails) is told in an error box titled kSettingsTitle: its full path,
    // the reason (Lua's message for a script) and that the defaults apply.
    // So that no typo costs the user's settings, the file is first moved
    // aside, beside it as "<name>.unreadable-<date>-<time>" (never over an
    // earlier one), and the box names it; one that cannot be moved is left
    // alone at exit, and the box says so. Before it is read, a copy of
    // earlier bytes that an exit killed in its rewrite left is offered back
    // (tbInterruptedSave.h), as a project's is at Open. Anything else at the
    // path (a folder, a named pipe, a device, a link to one) is never opened:
    // the box names it and what to do, the defaults apply and it is left as
    // it is, at exit too.
    void load(const std::string& fileName);
    // Writes the file through a temporary beside it; false (and a log line,
    // and the system's reason in `reason`) when any step fails, in which
    // case the old file stays as it was.
    bool save(const std::string& fileName, std::string* reason = nullptr) const;
    // The save at exit: as save(), and a failure is also told to the user in
    // an error box, since the changed settings are about to be lost; the box
    // says the settings saved before are kept only when the file still holds
    // what was read at start. A copy an interrupted save left that was not
    // dealt with at start is offered first; a file load() could neither read
    // nor move aside, or anything else than a file at the path, is left alone.
    // It runs under the settings lock, held from holdUntilSaved() on when
    // that was called, and lets go of it once done.
    void saveAtExit(const std::string& fileName) const;
    // Takes the settings lock and holds it until saveAtExit() has run: the
    // editor calls it as it decides to end, before a start can become the
    // editor, so that start reads the settings this one saves.
    void holdUntilSaved() { m_lock.take(tbSettingsLock::kExitPatience); }
    // Runs when load() must wait for another editor's save: says so on
    // standard error (a start shows nothing else meanwhile).
    std::function<void()> lockWaitNotice;

    // The file's text for the current values.
    std::string toText() const;

    // The path of a settings file: settings folder + "Settings/" + name.
    static std::string settingsFilePath(const std::string& fileName);

    float windowPosX = 0.0f;
    float windowPosY = 0.0f;
    float windowSizeX = 1024.0f;
    float windowSizeY = 768.0f;
    bool maximised = true;
    bool showSecondView = true;
    int32_t currentTool = 0;  // as read; the file receives the tool state's tool
    int32_t lightingMode = 0;
    // Row-major, 6 rows of 5; each starts as (75, 75, 75) opaque.
    std::array<simColour, kSwatchRows * kSwatchColumns> swatches;
    simColour backdropColour;  // black, opaque
    bool antialiasing = false;
    bool forceNoMipmaps = false;
    bool showPaintableObjectsOnly = true;

    simColour& swatch(int row, int column) { return swatches[static_cast<size_t>(row * kSwatchColumns + column)]; }
    const simColour& swatch(int row, int column) const {
        return swatches[static_cast<size_t>(row * kSwatchColumns + column)];
    }

private:
    void keepUnreadableFileAside(const std::string& path, const std::string& reason);
    // `what` is there instead of a file: "a named pipe", "a link that leads nowhere".
    void leaveOtherThingAlone(const std::string& path, const std::string& what);

    tbToolState& m_toolState;
    // The settings lock, while a read or the save at exit needs it; not part
    // of the settings' value.
    mutable tbSettingsLock m_lock;
    // The file's text as it was read whole at start: the settings saved
    // before, which a failed save at exit may say are kept only while the
    // file still holds them.
    std::optional<std::string> m_textRead;
    // The file could not be read nor moved aside, or no file is at the path:
    // the exit leaves it.
    bool m_leaveFileAlone = false;
};
