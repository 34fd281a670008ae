#include "engine/core/simConsole.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/core/utilsStrings.h"
#include "platform/sys/fileForWriting.h"

namespace {

// The diagnostic file is process-wide, beside the console pointer.
FILE* g_diagnosticFile = nullptr;

void writeToWindow(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Where the log goes when its file cannot be kept.
void writeToStandIn(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

simConsole::HostInfo simConsole::applicationInfo() {
    if (!g_application) return {};
    return {g_application->getTitle(), g_application->getVersion().text(), g_application->getProgramFolder(),
            g_application->getSettingsFolder()};
}

simConsole::simConsole(std::string fileName, bool consoleWindow)
    : simConsole(std::move(fileName), consoleWindow, applicationInfo()) {}

simConsole::simConsole(std::string fileName, bool consoleWindow, const HostInfo& host)
    : m_consoleWindow(consoleWindow) {
    g_console = this;
    // The process's terminal stands in for the console window; a terminal
    // takes its title from an escape sequence.
    if (m_consoleWindow && isatty(fileno(stdout)))
        writeToWindow("\033]0;" + host.windowTitle + " - Debug Console\007");

    print("============================\n");
    print("Debug Console Log Started\n");
    printString(utils::getDateString() + " " + utils::getTimeString() + "\n");
    print("============================\n\n");

    m_filePath = utils::joinPath(host.settingsFolder, fileName);
    if (g_diagnosticFile) std::fclose(g_diagnosticFile);
    // Opened by the one walk for writing: a pipe at the name would stop
    // every start, and a link another user left there would have the log
    // (root's, under sudo) empty the file it names.
    sys::FileForWriting opened = sys::openFileForWriting(m_filePath);
    if (opened.file) {
        g_diagnosticFile = ::fdopen(opened.file.get(), "w");
        if (g_diagnosticFile) opened.file.release();
    }
    if (!g_diagnosticFile) {
        const std::string why =
            opened.file ? std::string(": ") + std::strerror(errno) : sys::fileForWritingFailure(opened);
        // The standard error stream stands in for the file, from its first
        // line on, so what the program's words send the user to is there.
        m_notKept = "The log is not kept: " + m_filePath + why + ". Its lines go to the standard error stream instead.";
        for (const std::string& text : m_history) writeToStandIn(text);
        printString("ERROR:simConsole:error opening diagnostic file: " + m_filePath + why + "\n");
    }

    print("Application information:\n");
    printString("version: " + host.version + "\n");
    printString("diagnostic: " + m_filePath + "\n");
    printString("application: " + host.programFolder + "\n");
    printString("settings: " + host.settingsFolder + "\n");
    print("============================\n\n");
}

simConsole::~simConsole() {
    if (m_consoleWindow) writeToWindow("[~simConsole-");
    if (g_console == this) g_console = nullptr;
    if (g_diagnosticFile) {
        std::fflush(g_diagnosticFile);
        std::fclose(g_diagnosticFile);
        g_diagnosticFile = nullptr;
    }
    if (m_consoleWindow) writeToWindow("~simConsole]");
}

bool simConsole::hasFile() const { return g_diagnosticFile != nullptr; }

void simConsole::write(const std::string& text) {
    if (m_consoleWindow) writeToWindow(text);
    if (g_diagnosticFile) {
        std::fwrite(text.data(), 1, text.size(), g_diagnosticFile);
        std::fflush(g_diagnosticFile);
    } else if (!m_notKept.empty()) {
        writeToStandIn(text);
    }
    addHistoryLine(text);
}

void simConsole::print(const char* text) { write(utils::toString(text)); }
void simConsole::printString(std::string text) { write(text); }
void simConsole::printFloat(double value) { write(utils::toString(value)); }
void simConsole::printInt(int value) { write(utils::toString(value)); }
void simConsole::printVector2(const d3dx::Vector2& v) { write(utils::toString(v)); }

void simConsole::addHistoryLine(std::string text) {
    if (m_historyBusy) return;
    m_historyBusy = true;
    m_history.push_back(std::move(text));
    if (static_cast<int>(m_history.size()) > kHistoryCap) m_history.pop_front();
    m_historyBusy = false;
}
