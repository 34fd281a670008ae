// The engine application's command line and the user's folders.
//
// The program's arguments are taken as the system hands them over, each
// whole: a folder named with a blank or a double quote reaches
// "-SETTINGSPATH" as it is. After the program path, an argument starting
// with '-' opens a key and any other becomes the value of the last key
// (replacing an earlier one; a value before any key is dropped); empty
// arguments are skipped. A key that takes a value ("-SETTINGSPATH") takes
// the argument after it whatever it starts with, so a folder named "-dash"
// is its value, not another key. A test may give the arguments, or one command-line
// text split as a shell would split what was typed (a double quote toggles
// quoting and is dropped, a blank outside quotes ends an argument).
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/simApplication.h"
#include "engine/core/utilsStrings.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"

namespace {

std::optional<std::vector<std::string>>& argumentsOverride() {
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

// The program's own arguments from the kernel, NUL-separated as exec gave
// them. Argument 0 is the executable's full path, so the program folder
// does not depend on how the program was started.
std::vector<std::string> readOwnArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string current;
    for (char c : raw) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) arguments.push_back(current);
    const std::string executable = sys::executablePath();
    if (!executable.empty()) {
        if (arguments.empty()) arguments.emplace_back();
        arguments[0] = executable;
    }
    return arguments;
}

// Whether a key is always followed by its value: the argument after it is
// that value even when it starts with '-' (a folder named "-dash").
bool takesValue(const std::string& key) { return key == "-SETTINGSPATH"; }

std::vector<std::string> splitCommandLine(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

}  // namespace

void simApplication::setProcessCommandLine(std::string commandLine) {
    argumentsOverride() = splitCommandLine(commandLine);
}

void simApplication::setProcessArguments(std::vector<std::string> arguments) {
    argumentsOverride() = std::move(arguments);
}

void simApplication::useOwnCommandLine() { argumentsOverride().reset(); }

std::vector<std::string> simApplication::processArguments() {
    if (argumentsOverride()) return *argumentsOverride();
    return readOwnArguments();
}

void simApplication::parseCommandLine() {
    const std::vector<std::string> arguments = processArguments();
    m_commandLine.clear();
    bool valueDue = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].empty()) continue;
        if (arguments[i][0] == '-' && !valueDue) {
            m_commandLine.emplace_back(arguments[i], std::string());
            valueDue = takesValue(arguments[i]);
        } else if (!m_commandLine.empty()) {
            m_commandLine.back().second = arguments[i];
            valueDue = false;
        }
    }
    m_programFolder = utils::getDirectory(arguments.empty() ? std::string() : arguments[0]);

    // A "-SETTINGSPATH" given without a value counts as absent, like "NULL":
    // an empty settings folder would put the log and the settings in the
    // current folder.
    m_settingsFolder = sys::documentsFolder();
    m_refusedSettingsPath.clear();
    const std::string settingsPath = getCommandLineValue("-SETTINGSPATH");
    if (settingsPath != "NULL" && !settingsPath.empty()) {
        // Another user's folder is taken as another user's HOME is: a start
        // as root (sudo -E, as the README allows) would make her settings,
        // log and projects root's, and write through links she left there.
        if (sys::foreignTreeOwner(settingsPath)) m_refusedSettingsPath = settingsPath;
        else m_settingsFolder = settingsPath;
    }
    m_localAppDataFolder = sys::localAppDataFolder();
}
void simApplication::setSettingsFolder(const std::string& folder) {
    m_settingsFolder = folder.empty() ? folder : utils::joinPath(folder, "");
}

std::string simApplication::getCommandLineValue(std::string key) const {
    for (const auto& [pairKey, value] : m_commandLine) {
        if (pairKey == key) return value;
    }
    return "NULL";
}
