// The main window's other menu commands: options, undo and restore points,
// the exchange with an external image editor, the display switches, the
// camera views, the tool bars and the user manual; and the menu's check
// marks and enabled items, which follow the settings and the open project.
//
// Decisions only, like tbProjectCommands: windows through tbCommandWindows,
// the model scheme through tbSchemeEditing, boxes through ui::askUser, the
// manual through the launcher seam (tbLauncher.h).
#pragma once

#include <cstdint>
#include <string>

#include "app/window/tbProjectCommands.h"

class tbOptions;

class tbViewCommands {
public:
    // `options` may be null (before the settings are read): the switches
    // then do nothing. `programFolder` holds "resources".
    tbViewCommands(tbCommandContext context, tbOptions* options, std::string programFolder);

    void setOptions(tbOptions* options) { m_options = options; }

    // Runs the command of a menu id; false for an id that is not one of these.
    // A command that cannot act now (isEnabled) does nothing.
    bool run(int id);

    // The check mark of a menu item: Second view from the setting, the two
    // lighting items from the lighting mode; false for the others.
    bool isChecked(int id) const;
    // Whether a menu item can act, and so is enabled: Save, Export and
    // Toolbox with a project of either kind open; undo, the restore points,
    // the image-editor exchange and the scheme's own bars (Object Bar, Shape
    // Manager) with a model scheme open; New, Open, Options, Exit, the
    // switches kept in the settings (second view, model lighting), Reset
    // toolbars (it places the hidden bars too), the cameras (the view shows
    // the camera's name with nothing open) and the manual always. The File
    // menu's items are answered here as well, so the menu asks one place.
    bool isEnabled(int id) const;

    void exportToExternalEditor();
    void importFromExternalEditor();
    void toggleSecondView();
    void setLightingMode(int32_t mode);
    void showToolbox();
    void openUserManual();

    // The manual, under the program folder.
    std::string userManualPath() const;

private:
    tbCommandContext m_context;
    tbOptions* m_options;
    std::string m_programFolder;
};

// The name an export to the image editor suggests: the project file's name
// without its three-letter extension (a dot fourth from the end) and
// "_output.bmp".
std::string tbExternalEditorName(const std::string& projectFileName);
