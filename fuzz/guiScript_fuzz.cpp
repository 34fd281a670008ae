// Drives the GUI toolkit the way a script does: each input is a short script
// of one call a line, run on one headless engine kept for the whole run (the
// GUI rig on the recording device, the engine's fonts in "globalResources";
// see guiScriptSession.h), put back to where it started after every input.
//
// A line is a command and its arguments, split at spaces; a double-quoted
// argument may hold spaces, a `_` is the empty text, and any argument that
// reads wholly as a number (3e38, nan, -inf included) is passed as one.
// - Any of the script functions below is called through Lua with the
//   arguments as given (so a script may pass too few or mistyped ones).
// - `key C [state]`, `char C`, `move X Y`, `press [button]`,
//   `release [button]`, `wheel D` send input through the real mouse and
//   keyboard; `frame MS` advances the clock and runs an engine update (the
//   deferred deletions included); `render` runs the GUI pass.
// - `image FILE [OPTIONS]` loads a texture from the session's images
//   (icon.bmp, photo.jpg, frame.tga, button.png, tile.dds) into the current
//   collection, under its file name, for images, icons and dialog icons.
// Callbacks are function names or Lua text: the prelude defines a few that
// destroy their own element, its dialog or the font collection from inside
// the callback, and the Lua text of a quoted callback may call any of the
// functions here. The host has what the editor's has (no io, os or loading
// of code); the prelude takes away what would end the process, run the
// resources' scripts or fill the log (shutting down, runScript, console).
// Each input's Lua work is bounded by the host's own budgets, so an endless
// loop ends its own call, not the run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz/guiScriptSession.h"

namespace {

// The calls a line may make, by name (the engine host registers them all).
const std::set<std::string>& scriptFunctions() {
    static const std::set<std::string> names = {
        "gui_setCurrentDialogForm", "destroyGuiElement", "gui_exists", "gui_setText", "gui_getText",
        "gui_setData", "gui_getData", "gui_setTooltip", "gui_setAttribute", "gui_setEnabledState",
        "gui_getEnabledState", "gui_setVisibleState", "gui_setDialogBoxAlignmentOffset", "gui_addDialogButton",
        "gui_setOkElement", "gui_setCancelElement", "gui_setEditBoxTabStopElement", "gui_dialogBox_setStyle",
        "createGuiDialogBox", "createGuiLabel", "createGuiListBox", "createGuiSlider", "createGuiTreeViewBox",
        "simGuiTreeViewBox_onItemLabelEdited", "createGuiGroupFrame", "createGuiButton", "createGuiCustomButton",
        "createGuiMessageBox", "createGuiProgressBar", "createGuiImage", "createGuiComboBox", "createGuiEditBox",
        "createGuiCheckBox", "createGuiTextBox", "simGuiTextBox_addLine", "createGuiTable", "createGuiWheel",
        "createGuiRadioButtonGroup", "createGuiRadioButton", "setCollection", "destroyCollection"};
    return names;
}

constexpr const char* kPrelude =
    "runScript = nil close = nil shutdown = nil seriousError = nil console = nil "
    "function killSelf(name) destroyGuiElement(name) end "
    "function killDialog(name) destroyGuiElement('d') destroyGuiElement(name) end "
    "function dropFonts() destroyCollection('globalResources') end "
    "function spawn(name) createGuiListBox('l', 0, 0, 100, 100, '', '') createGuiTable('t', 0, 0, 100, 100, '') "
    "createGuiTreeViewBox('v', 0, 0, 100, 100, '', '') end "
    "function overflow(name) gui_setData(name, 3e38) end";

constexpr size_t kMaxLines = 256;
constexpr double kMaxFrameMs = 10000.0;

struct Token {
    std::string text;
    bool isNumber = false;
    double number = 0.0;
};

std::vector<Token> tokenise(const std::string& line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        Token token;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            token.text = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            token.text = line.substr(i, end - i);
            i = end;
            char* rest = nullptr;
            token.number = std::strtod(token.text.c_str(), &rest);
            token.isNumber = rest && *rest == '\0';
            if (token.text == "_") token.text.clear();
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// A whole number of an input command, kept in a range the bench's helpers
// take (the toolkit's own number checks are what the script functions test).
int32_t commandInt(const std::vector<Token>& tokens, size_t i, int32_t fallback) {
    if (i >= tokens.size() || !tokens[i].isNumber || !std::isfinite(tokens[i].number)) return fallback;
    return static_cast<int32_t>(std::clamp(tokens[i].number, -100000.0, 100000.0));
}

// Calls the line's function with its arguments. The look-up (which a
// script's metatable on the globals may refuse) and the pushes (which may
// find Lua's memory cap) run protected with the call, as the engine's own
// callbacks do; a failure ends the line.
int callLine(lua_State* state, void* data) {
    const std::vector<Token>& tokens = *static_cast<const std::vector<Token>*>(data);
    // A line may hold more arguments than the stack slots Lua grants.
    luaL_checkstack(state, static_cast<int>(tokens.size()), "too many arguments");
    lua_getglobal(state, tokens[0].text.c_str());
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].isNumber) {
            lua_pushnumber(state, tokens[i].number);
        } else {
            lua_pushlstring(state, tokens[i].text.data(), tokens[i].text.size());
        }
    }
    lua_call(state, static_cast<int>(tokens.size() - 1), 0);
    return 0;
}

void callScriptFunction(std::vector<Token>& tokens) {
    std::string error;
    simScriptProtectedCall(g_scriptManager->getState(), 0, 0, callLine, &tokens, error);
}

void runLine(guifuzz::GuiScriptSession& session, std::vector<Token>& tokens) {
    guitest::GuiRig& bench = session.gui();
    const std::string& command = tokens[0].text;
    if (scriptFunctions().count(command)) {
        callScriptFunction(tokens);
    } else if (command == "key") {
        bench.key(static_cast<uint32_t>(commandInt(tokens, 1, 0) & 0xFF),
                  static_cast<uint32_t>(commandInt(tokens, 2, simKeyState_released) & 3));
    } else if (command == "char") {
        bench.character(static_cast<uint32_t>(commandInt(tokens, 1, 'a') & 0x10FFFF));
    } else if (command == "move") {
        bench.moveTo(commandInt(tokens, 1, 0), commandInt(tokens, 2, 0));
    } else if (command == "press") {
        bench.press(static_cast<uint32_t>(commandInt(tokens, 1, 0) & 3));
    } else if (command == "release") {
        bench.release(static_cast<uint32_t>(commandInt(tokens, 1, 0) & 3));
    } else if (command == "wheel") {
        bench.wheel(commandInt(tokens, 1, 0) != 0);
    } else if (command == "frame") {
        const double ms = tokens.size() > 1 && tokens[1].isNumber ? tokens[1].number : 16.0;
        bench.advance(std::isfinite(ms) ? std::clamp(ms, 0.0, kMaxFrameMs) : 16.0);
    } else if (command == "render") {
        bench.render();
    } else if (command == "image" && tokens.size() > 1) {
        session.loadImage(tokens[1].text, tokens.size() > 2 ? tokens[2].text : std::string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static guifuzz::GuiScriptSession session(kPrelude);
    guitest::GuiRig& bench = session.gui();

    const std::string script(reinterpret_cast<const char*>(data), size);
    size_t start = 0, lines = 0;
    while (start < script.size() && lines++ < kMaxLines) {
        const size_t end = script.find('\n', start);
        std::vector<Token> tokens =
            tokenise(script.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!tokens.empty()) runLine(session, tokens);
        start = end == std::string::npos ? script.size() : end + 1;
    }
    // The end of a script is two frames: what it left drawn and deleted.
    bench.render();
    bench.advance(16.0);
    bench.render();
    session.reset();
    return 0;
}
