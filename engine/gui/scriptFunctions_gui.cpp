// Script functions that find GUI elements by name and read or change them,
// and the functions that create widgets.
//
// Every function reads its fixed number of arguments through its host (a
// missing or mistyped one is reported by the reader and reads as "" or 0),
// then finds the element by name. A name that no element has makes setters do
// nothing and getters give their neutral value ("" or 0), never nil.
//
// Found elements are checked for their class before any widget operation: a
// function given an element of another class changes nothing. Numbers are
// clamped (simGuiNumbers.h) before they reach a widget.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scriptFunctions.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simTexture.h"
#include "engine/gui/simGuiButton.h"
#include "engine/gui/simGuiCheckBox.h"
#include "engine/gui/simGuiComboBox.h"
#include "engine/gui/simGuiCustomButton.h"
#include "engine/gui/simGuiDialogBox.h"
#include "engine/gui/simGuiEditBox.h"
#include "engine/gui/simGuiElement.h"
#include "engine/gui/simGuiElementManager.h"
#include "engine/gui/simGuiGroupFrame.h"
#include "engine/gui/simGuiImage.h"
#include "engine/gui/simGuiLabel.h"
#include "engine/gui/simGuiListBox.h"
#include "engine/gui/simGuiMessageBox.h"
#include "engine/gui/simGuiNumbers.h"
#include "engine/gui/simGuiProgressBar.h"
#include "engine/gui/simGuiRadioButton.h"
#include "engine/gui/simGuiSkin.h"
#include "engine/gui/simGuiSlider.h"
#include "engine/gui/simGuiTable.h"
#include "engine/gui/simGuiTextBox.h"
#include "engine/gui/simGuiTreeViewBox.h"
#include "engine/gui/simGuiWheel.h"

namespace {

// The arguments of one call, read by a signature of 's' (text) and 'n'
// (number) per argument, in Lua order.
struct Arguments {
    // Both vectors are sized to the whole signature. Slot i holds a value only in the vector its
    // letter names; the other keeps "" or 0.
    std::vector<std::string> texts;
    std::vector<double> numbers;

    // Unchecked indexing: i must be below the signature's length, which every caller here keeps by
    // asking only for slots its signature has.
    const std::string& text(size_t i) const { return texts[i]; }
    double number(size_t i) const { return numbers[i]; }
};

Arguments readArguments(simScriptManager& host, std::string_view signature) {
    Arguments arguments;
    // The signature's length is handed to each read as the call's expected argument count.
    const auto count = static_cast<uint32_t>(signature.size());
    arguments.texts.resize(signature.size());
    arguments.numbers.resize(signature.size(), 0.0);
    for (uint32_t i = 0; i < count; ++i) {
        // Any letter other than 's' is read as a number.
        if (signature[i] == 's') {
            arguments.texts[i] = host.getString(i, count);
        } else {
            arguments.numbers[i] = host.getNumber(i, count);
        }
    }
    return arguments;
}

simGuiElement* findElement(const std::string& name) {
    // Null when there is no element manager or no element of that name.
    return g_guiElementManager ? g_guiElementManager->findElementByName(name) : nullptr;
}

// Reads the arguments and hands the element named by the first one (or
// null) to `act`; returns what `act` returns (the number of results).
template <typename Act>
int withElement(lua_State* state, std::string_view signature, Act act) {
    // Without a host nothing is read and no result is pushed.
    simScriptManager* host = scriptHost(state);
    if (!host) return 0;
    const Arguments arguments = readArguments(*host, signature);
    // Every signature passed here starts with 's', the element's name. The element is handed over
    // found or null, so each act checks it itself.
    return act(*host, findElement(arguments.text(0)), arguments);
}

// A creation function: reads its arguments and, with a manager to join,
// hands them to `make` (which makes the widget); returns no results.
template <typename Make>
int createWidget(lua_State* state, std::string_view signature, Make make) {
    simScriptManager* host = scriptHost(state);
    if (!host) return 0;
    const Arguments arguments = readArguments(*host, signature);
    // With no element manager the arguments are still read, but no widget is made; the pointer
    // each make gets from new is not kept here.
    if (g_guiElementManager) make(arguments);
    return 0;
}

}  // namespace

int gui_setCurrentDialogForm(lua_State* state) {
    return withElement(state, "s", [](simScriptManager&, simGuiElement* element, const Arguments&) {
        // An unknown name sets null, which clears the current form; the same holds for the OK and
        // cancel elements below.
        if (g_guiElementManager) g_guiElementManager->currentDialogForm = element;
        return 0;
    });
}

int gui_setOkElement(lua_State* state) {
    return withElement(state, "s", [](simScriptManager&, simGuiElement* element, const Arguments&) {
        if (g_guiElementManager) g_guiElementManager->okElement = element;
        return 0;
    });
}

int gui_setCancelElement(lua_State* state) {
    return withElement(state, "s", [](simScriptManager&, simGuiElement* element, const Arguments&) {
        if (g_guiElementManager) g_guiElementManager->cancelElement = element;
        return 0;
    });
}

int destroyGuiElement(lua_State* state) {
    return withElement(state, "s", [](simScriptManager&, simGuiElement* element, const Arguments&) {
        // An unknown name does nothing.
        if (element) element->removeFromCollection();
        return 0;
    });
}

int gui_exists(lua_State* state) {
    return withElement(state, "s", [](simScriptManager& host, simGuiElement* element, const Arguments&) {
        // Pushes 1 or 0 rather than a boolean.
        host.pushNumber(element ? 1.0 : 0.0);
        return 1;
    });
}

int gui_setText(lua_State* state) {
    return withElement(state, "ss", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        // What the text means is left to the element's own class.
        if (element) element->setText(arguments.text(1));
        return 0;
    });
}

int gui_getText(lua_State* state) {
    return withElement(state, "s", [](simScriptManager& host, simGuiElement* element, const Arguments&) {
        // An unknown name gives the empty string, so a script cannot tell a missing element from
        // one with no text.
        host.pushString(element ? element->getText() : std::string());
        return 1;
    });
}

int gui_setData(lua_State* state) {
    return withElement(state, "sn", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        // The number is clamped by simGuiValue, then narrowed to float.
        if (element) element->setData(static_cast<float>(simGuiValue(arguments.number(1))));
        return 0;
    });
}

int gui_getData(lua_State* state) {
    return withElement(state, "s", [](simScriptManager& host, simGuiElement* element, const Arguments&) {
        host.pushNumber(element ? element->getData() : 0.0);
        return 1;
    });
}

int gui_setEnabledState(lua_State* state) {
    return withElement(state, "sn", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        if (!element) return 0;
        // Any non-zero number enables, so 1, -1 and 0.5 all do; only 0 disables.
        if (arguments.number(1) != 0.0) {
            element->enable();
        } else {
            element->disable();
        }
        return 0;
    });
}

int gui_getEnabledState(lua_State* state) {
    return withElement(state, "s", [](simScriptManager& host, simGuiElement* element, const Arguments&) {
        // A missing element reads as disabled.
        host.pushNumber(element && element->isEnabled() ? 1.0 : 0.0);
        return 1;
    });
}

int gui_setVisibleState(lua_State* state) {
    return withElement(state, "sn", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        // Non-zero shows the element, zero hides it.
        if (element) element->setVisible(arguments.number(1) != 0.0);
        return 0;
    });
}

int gui_setTooltip(lua_State* state) {
    return withElement(state, "sss", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        // The two texts after the name are handed over in order.
        if (element) element->setTooltip(arguments.text(1), arguments.text(2));
        return 0;
    });
}

int gui_setAttribute(lua_State* state) {
    return withElement(state, "sss", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        // The second and third texts go to readAttributes unchanged; what they accept is up to the
        // element's class.
        if (element) element->readAttributes(arguments.text(1), arguments.text(2));
        return 0;
    });
}

// Dialog-box functions act only on dialog boxes.
int gui_setDialogBoxAlignmentOffset(lua_State* state) {
    // Both offsets are clamped as coordinates before the float conversion; an element that is not
    // a dialog box is left alone.
    return withElement(state, "snn", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        if (auto* dialog = dynamic_cast<simGuiDialogBox*>(element))
            dialog->setAlignmentOffset(static_cast<float>(simGuiClampCoordinate(arguments.number(1))),
                                       static_cast<float>(simGuiClampCoordinate(arguments.number(2))));
        return 0;
    });
}
// "simGuiDialogBoxButton_help" adds the help button; every other kind the exit button.
int gui_addDialogButton(lua_State* state) {
    return withElement(state, "sss", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        // The match is exact and case-sensitive, so "help" alone gets the exit button. The third
        // text goes with the button to the dialog.
        if (auto* dialog = dynamic_cast<simGuiDialogBox*>(element))
            dialog->addButton(arguments.text(1) == "simGuiDialogBoxButton_help" ? simGuiDialogBox::helpButton
                                                                               : simGuiDialogBox::exitButton,
                              arguments.text(2));
        return 0;
    });
}
// Only between two existing elements, and only on an edit box.
int gui_setEditBoxTabStopElement(lua_State* state) {
    return withElement(state, "ss", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        auto* box = dynamic_cast<simGuiEditBox*>(element);
        // The tab stop is kept by name, so the target is checked to exist only at this call.
        if (box && findElement(arguments.text(1))) box->setNextTabStop(arguments.text(1));
        return 0;
    });
}
int gui_dialogBox_setStyle(lua_State* state) {
    return withElement(state, "ss", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        if (auto* dialog = dynamic_cast<simGuiDialogBox*>(element))
            dialog->setStyle(simGuiDialogBox::parseStyle(arguments.text(1)));
        return 0;
    });
}
// The tree view names its label edit box after itself with an eight-character
// suffix ("_editBox") and this function as the box's change callback.
int simGuiTreeViewBox_onItemLabelEdited(lua_State* state) {
    // The second argument is not read.
    simScriptManager* host = scriptHost(state);
    if (!host) return 0;
    // Only the first of two arguments is read.
    const std::string boxName = host->getString(0, 2);
    simGuiElement* box = findElement(boxName);
    // The edit box itself must still exist: a callback for a box that is gone does nothing.
    if (!box || boxName.size() < 8 || !g_guiElementManager) return 0;
    // The suffix is cut by length, not matched: "files_editBox" looks up the tree view "files",
    // and a name shorter than eight characters is ignored.
    auto* tree = g_guiElementManager->findElementOf<simGuiTreeViewBox>(boxName.substr(0, boxName.size() - 8));
    // The item the tree is editing gets the edit box's text as its label.
    if (tree) tree->onItemLabelEdited(tree->getEditItem(), box->getText());
    return 0;
}
// The line takes the font of the font-id name and the box's colour.
int simGuiTextBox_addLine(lua_State* state) {
    return withElement(state, "sss", [](simScriptManager&, simGuiElement* element, const Arguments& arguments) {
        auto* box = dynamic_cast<simGuiTextBox*>(element);
        if (!box || !g_guiElementManager) return 0;
        simGuiTextBoxLine line;
        line.text = arguments.text(1);
        // The font comes from the manager by its id name; the colour is read from the box at this
        // call.
        line.font = g_guiElementManager->getFont(arguments.text(2));
        line.colour = box->getColour();
        box->addLine(std::move(line));
        return 0;
    });
}

// ---- Creation: "rect" is x, y, width, height (numbers).
int createGuiLabel(lua_State* state) {
    // Every rect number is passed through simGuiCoordinate before the constructor sees it; texts
    // pass in their order.
    return createWidget(state, "snnnnsss", [](const Arguments& a) {
        new simGuiLabel(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                        a.text(5), a.text(6), a.text(7));
    });
}

int createGuiGroupFrame(lua_State* state) {
    return createWidget(state, "snnnns", [](const Arguments& a) {
        // The sixth argument is a frame-style name, turned into a style by parseFrameStyle.
        new simGuiGroupFrame(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)),
                             simGuiCoordinate(a.number(4)), parseFrameStyle(a.text(5)));
    });
}

int createGuiProgressBar(lua_State* state) {
    return createWidget(state, "snnnn", [](const Arguments& a) {
        new simGuiProgressBar(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)),
                              simGuiCoordinate(a.number(4)));
    });
}

int createGuiImage(lua_State* state) {
    return createWidget(state, "snnnns", [](const Arguments& a) {
        // No resource manager, no resource of that name, or a resource that is not a texture gives
        // an image with no texture.
        simTexture* texture =
            g_resources ? dynamic_cast<simTexture*>(simResources::getResource(a.text(5), false)) : nullptr;
        new simGuiImage(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                        texture);
    });
}

int createGuiButton(lua_State* state) {
    return createWidget(state, "snnnnss", [](const Arguments& a) {
        new simGuiButton(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                         a.text(5), a.text(6));
    });
}

int createGuiCheckBox(lua_State* state) {
    return createWidget(state, "snnnnss", [](const Arguments& a) {
        new simGuiCheckBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                           a.text(5), a.text(6));
    });
}

// The group is looked up by name and must be a radio button group.
int createGuiRadioButton(lua_State* state) {
    return createWidget(state, "ssnnnnss", [](const Arguments& a) {
        // The group is null when the name is not a radio button group. The manager is known to
        // exist here because createWidget checked it.
        new simGuiRadioButton(a.text(0), g_guiElementManager->findElementOf<simGuiRadioButtonGroup>(a.text(1)),
                              simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)), simGuiCoordinate(a.number(5)),
                              a.text(6), a.text(7));
    });
}

int createGuiRadioButtonGroup(lua_State* state) {
    // A name and one text, with no rect.
    return createWidget(state, "ss", [](const Arguments& a) { new simGuiRadioButtonGroup(a.text(0), a.text(1)); });
}

int createGuiCustomButton(lua_State* state) {
    return createWidget(state, "snnnnss", [](const Arguments& a) {
        new simGuiCustomButton(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)),
                               simGuiCoordinate(a.number(4)), a.text(5), a.text(6));
    });
}

int createGuiSlider(lua_State* state) {
    return createWidget(state, "snnnns", [](const Arguments& a) {
        new simGuiSlider(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                         a.text(5));
    });
}

int createGuiWheel(lua_State* state) {
    return createWidget(state, "snnss", [](const Arguments& a) {
        // A wheel takes only a position, no width or height.
        new simGuiWheel(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), a.text(3), a.text(4));
    });
}

int createGuiEditBox(lua_State* state) {
    return createWidget(state, "snnnns", [](const Arguments& a) {
        new simGuiEditBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                          a.text(5));
    });
}

// The icon is a loaded texture resource of that name, or none.
int createGuiDialogBox(lua_State* state) {
    return createWidget(state, "snnnnsss", [](const Arguments& a) {
        // As for an image: anything but a texture resource of that name gives a dialog box with no
        // icon.
        simTexture* icon =
            g_resources ? dynamic_cast<simTexture*>(simResources::getResource(a.text(7), false)) : nullptr;
        new simGuiDialogBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                            a.text(5), a.text(6), icon);
    });
}
// The two texts are the alignment and the first line.
int createGuiTextBox(lua_State* state) {
    return createWidget(state, "snnnnsss", [](const Arguments& a) {
        // Text 5 is a font-id name resolved by the manager. The constructor takes text 6 before
        // that font and text 7 after it.
        new simGuiTextBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                          a.text(6), g_guiElementManager->getFont(a.text(5)), a.text(7));
    });
}
int createGuiListBox(lua_State* state) {
    return createWidget(state, "snnnnss", [](const Arguments& a) {
        new simGuiListBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                          a.text(5), a.text(6));
    });
}
int createGuiComboBox(lua_State* state) {
    return createWidget(state, "snnnnssss", [](const Arguments& a) {
        // Four texts after the rect, passed in order.
        new simGuiComboBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                           a.text(5), a.text(6), a.text(7), a.text(8));
    });
}
int createGuiTable(lua_State* state) {
    return createWidget(state, "snnnns", [](const Arguments& a) {
        new simGuiTable(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)), simGuiCoordinate(a.number(4)),
                        a.text(5));
    });
}
int createGuiTreeViewBox(lua_State* state) {
    return createWidget(state, "snnnnss", [](const Arguments& a) {
        new simGuiTreeViewBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)),
                              simGuiCoordinate(a.number(4)), a.text(5), a.text(6));
    });
}
int createGuiMessageBox(lua_State* state) {
    return createWidget(state, "snnnnssss", [](const Arguments& a) {
        // Made through simGuiMakeMessageBox rather than by new; the four texts pass in order.
        simGuiMakeMessageBox(a.text(0), simGuiCoordinate(a.number(1)), simGuiCoordinate(a.number(2)), simGuiCoordinate(a.number(3)),
                             simGuiCoordinate(a.number(4)), a.text(5), a.text(6), a.text(7), a.text(8));
    });
}
