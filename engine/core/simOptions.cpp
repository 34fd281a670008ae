/*
 * Holds the simulator's user settings and moves them to and from a Lua settings file. The
 * constructor sets the defaults and publishes the object as g_options, which the factory and
 * accessors installed by simLinkOptions then reach. save writes a script that creates a global
 * options table and assigns one field per setting. load runs such a script through the global
 * script host and reads the table's fields back, keeping a fallback for each field that is missing
 * or has the wrong type.
 */
#include "engine/core/simOptions.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/simApplication.h"
#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/simSystemLinks.h"
#include "engine/core/utilsFiles.h"
#include "engine/core/utilsStrings.h"
#include "platform/sys/fileForWriting.h"

namespace {

// Float and double settings go to whole numbers by truncation toward zero;
// values beyond the int range (or not numbers at all) are clamped rather
// than left to undefined conversion.
int truncateToInt(double value) {
    // NaN becomes 0, and the bounds clamp at the int limits. For example, 3.9 gives 3, -3.9 gives
    // -3 and 1e10 gives 2147483647.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

void logLine(const char* text) {
    // Without a console the text is dropped.
    if (g_console) g_console->print(text);
}

}  // namespace

// ---- Values

simOptions::simOptions()
    : default_windowPosition_x(0),
      default_windowPosition_y(0),
      default_windowSize_x(1024),
      default_windowSize_y(768),
      default_screenResolution_x(1024),
      default_screenResolution_y(768),
      default_windowState(1),
      default_screenRefresh(60),
      default_masterVolume(100),
      default_simulationSpeed(100),
      default_dynamicsQuality(180),
      multiplayer_clientPort(9002),
      multiplayer_serverPort(9003),
      default_fullscreen(false),
      default_renderProfiler(false),
      default_renderFrameCounter(false),
      default_vsync(true),
      default_smoothFramerate(true),
      default_antialiasing(false),
      default_sunGlow(false),
      default_glows(false),
      default_reflections(true),
      default_forceNoMipmaps(false),
      default_forceNoCompression(false),
      default_shadowQuality("Medium"),
      default_waterQuality("High"),
      default_particleQuality("High"),
      default_soundLibrary("XAudio"),
      default_guiTheme("default.thm") {
    // A later instance replaces an earlier one in the global, and the destructor below clears the
    // global only while it still points here.
    g_options = this;
}

simOptions::~simOptions() {
    // The two halves bracket the destruction in the console log.
    logLine("[~simOptions");
    logLine("~simOptions]\n");
    if (g_options == this) g_options = nullptr;
}

void simLinkOptions(simSystemLinks& links) {
    // The new object is reached only through g_options, which its constructor set. load's result
    // is ignored, so a missing or broken file leaves the constructor's defaults in the members.
    links.options.factory.create = [] {
        new simOptions();
        g_options->load("options.sim");
    };
    // The destructor nulls g_options, so a second destroy deletes a null pointer.
    links.options.factory.destroy = [] { delete g_options; };
    // These accessors read g_options without a check, so they depend on create having run and
    // destroy not yet.
    links.options.soundLibrary = [] { return g_options->default_soundLibrary; };
    links.options.dynamicsQuality = [] { return g_options->default_dynamicsQuality; };
    links.options.simulationSpeed = [] { return g_options->default_simulationSpeed; };
}

// Builds a double-quoted Lua literal. For example, a"b followed by a newline becomes "a\"b\n", and
// byte 1 becomes \001. Bytes from 128 up pass through unchanged.
std::string simOptions::quoteForLua(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c == 127) {
            // Three digits always, so that a digit after it is not read into it.
            char escaped[8];
            // For example, a tab followed by the digit 5 is written as \0095.
            std::snprintf(escaped, sizeof escaped, "\\%03u", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Writes only the assignment lines; save writes the table's creation before them. Booleans are
// written as 0 or 1, which load reads back as flags.
void simOptions::writeBody(FILE* file) {
    // This changes the member as well. It is the same rule load applies, so a window state of 0 is
    // never written.
    if (default_windowState == 0) default_windowState = 1;
    auto integer = [&](const char* key, int value) { std::fprintf(file, "options.%s = %d\n", key, value); };
    // Float settings are written truncated: a window position of -12.8 is saved as -12.
    auto whole = [&](const char* key, float value) { integer(key, truncateToInt(value)); };
    auto text = [&](const char* key, const std::string& value) {
        std::fprintf(file, "options.%s = %s\n", key, quoteForLua(value).c_str());
    };
    // The lines beginning with -- are Lua comments, so running the file ignores them.
    std::fputs("--###########################\n--revAvivad Options\n\n", file);
    integer("default_dynamicsQuality", default_dynamicsQuality);
    integer("default_simulationSpeed", default_simulationSpeed);
    whole("default_windowPosition_x", default_windowPosition_x);
    whole("default_windowPosition_y", default_windowPosition_y);
    whole("default_windowSize_x", default_windowSize_x);
    whole("default_windowSize_y", default_windowSize_y);
    integer("default_windowState", default_windowState);
    whole("default_screenResolution_x", default_screenResolution_x);
    whole("default_screenResolution_y", default_screenResolution_y);
    integer("default_screenRefresh", default_screenRefresh);
    integer("default_fullscreen", default_fullscreen);
    text("default_guiTheme", default_guiTheme);
    integer("default_renderProfiler", default_renderProfiler);
    integer("default_renderFrameCounter", default_renderFrameCounter);
    integer("default_vsync", default_vsync);
    integer("default_smoothFramerate", default_smoothFramerate);
    integer("default_antialiasing", default_antialiasing);
    integer("default_glows", default_glows);
    integer("default_sunGlow", default_sunGlow);
    integer("default_reflections", default_reflections);
    text("default_waterQuality", default_waterQuality);
    text("default_shadowQuality", default_shadowQuality);
    text("default_particleQuality", default_particleQuality);
    whole("default_masterVolume", default_masterVolume);
    integer("multiplayer_clientPort", multiplayer_clientPort);
    integer("multiplayer_serverPort", multiplayer_serverPort);
    integer("default_forceNoMipmaps", default_forceNoMipmaps);
    integer("default_forceNoCompression", default_forceNoCompression);
    text("default_soundLibrary", default_soundLibrary);
    std::fputs("\n\n", file);
}

// ---- The file

void simOptions::save(std::string fileName) {
    // An empty name writes nothing, whereas load with an empty name reads the table the host
    // already holds.
    if (fileName.empty()) return;
    const std::string folder = g_application ? g_application->getSettingsFolder() : std::string();
    // Opened as the log is: no pipe, device or other user's link written to.
    sys::FileForWriting opened = sys::openFileForWriting(utils::joinPath(folder, "Settings/" + fileName));
    // The handle is released only once fdopen has taken it. From then on the stream owns the
    // descriptor, and fclose closes it exactly once.
    FILE* file = opened.file ? ::fdopen(opened.file.get(), "w") : nullptr;
    if (!file) return;
    opened.file.release();
    // The table must exist before the options.key assignments run, or they would index a nil
    // global.
    std::fputs("options = {}\n\n", file);
    writeBody(file);
    std::fclose(file);
}

namespace {

// Reads the fields of the `options` table on top of the host's stack, one at
// a time: each reader pushes the field, applies its rule and pops it.
class OptionsTableReader {
public:
    // The Lua state is kept so the type checks can use the Lua API directly.
    explicit OptionsTableReader(simScriptManager& host) : m_host(host), m_state(host.getState()) {}

    // The field as a number, when it is one (or a string Lua reads as one).
    std::optional<double> number(const char* key) {
        std::optional<double> value;
        field(key, [&] {
            // lua_isnumber also accepts numeric strings, so "30" reads as 30. A missing (nil)
            // field or any other type gives no value, and the caller's fallback is used.
            if (lua_isnumber(m_state, -1)) value = lua_tonumber(m_state, -1);
        });
        return value;
    }
    // The field's text, when it is a string or a number.
    std::optional<std::string> text(const char* key) {
        std::optional<std::string> value;
        field(key, [&] {
            // lua_isstring is also true for numbers, so a number is accepted here as well.
            if (lua_isstring(m_state, -1)) value = m_host.getString(0, 1);
        });
        return value;
    }
    // The field read whatever it holds: a wrong type is reported by the
    // host's reader, which gives its neutral value.
    double reportedNumber(const char* key) {
        double value = 0.0;
        field(key, [&] { value = m_host.getNumber(0, 1); });
        return value;
    }
    std::string reportedText(const char* key) {
        std::string value;
        field(key, [&] { value = m_host.getString(0, 1); });
        return value;
    }

private:
    template <class Rule>
    void field(const char* key, Rule rule) {
        // Each reader pushes one value and pops it, so the options table stays on top for the next
        // read and the reads can come in any order.
        m_host.getTableField(key);
        rule();
        m_host.pop(1);
    }

    simScriptManager& m_host;
    lua_State* m_state;
};

}  // namespace

bool simOptions::load(std::string fileName) {
    // An empty file name skips running a file and reads whatever options table the host already
    // holds.
    simScriptManager* host = g_scriptManager;
    if (!host) {
        logLine("ERROR: simOptions::load - no script host\n");
        return false;
    }
    // A failed load leaves a table of its own in place of the file's.
    auto fail = [&](const char* line) {
        logLine(line);
        host->executeString("options = {} options.language = \"Unknown\"");
        return false;
    };
    if (!fileName.empty()) {
        const std::string folder = g_application ? g_application->getSettingsFolder() : std::string();
        if (!utils::fileExists(utils::joinPath(folder, "Settings/" + fileName)))
            return fail("ERROR: options file not located\n");
        if (!host->run("Settings", fileName, simRootKind_settings))
            return fail("ERROR: issue loading options file\n");
    }
    // The pop on failure implies the lookup leaves one value on the stack even when no table is
    // found.
    if (!host->getGlobalTable("options")) {
        host->pop(1);
        return fail("ERROR: could not locate options table\n");
    }

    OptionsTableReader table(*host);
    // Truncates, so a screen refresh of 59.9 becomes 59.
    auto wholeOr = [](std::optional<double> value, int fallback) {
        return value ? truncateToInt(*value) : fallback;
    };
    auto floatOr = [](std::optional<double> value, float fallback) {
        return value ? static_cast<float>(*value) : fallback;
    };
    // Any nonzero number is on: 0.5 turns a flag on, unlike the two whole-part settings below.
    auto flagOr = [](std::optional<double> value, bool fallback) { return value ? *value != 0.0 : fallback; };

    default_dynamicsQuality = wholeOr(table.number("default_dynamicsQuality"), default_dynamicsQuality);
    default_simulationSpeed = wholeOr(table.number("default_simulationSpeed"), default_simulationSpeed);
    // The fallbacks differ from field to field. A missing window position or size resets to 0 or
    // 1024 by 768, while a missing resolution keeps the current value.
    default_windowPosition_x = floatOr(table.number("default_windowPosition_x"), 0.0f);
    default_windowPosition_y = floatOr(table.number("default_windowPosition_y"), 0.0f);
    default_windowSize_x = floatOr(table.number("default_windowSize_x"), 1024.0f);
    default_windowSize_y = floatOr(table.number("default_windowSize_y"), 768.0f);
    default_windowState = wholeOr(table.number("default_windowState"), default_windowState);
    // Keeps the same rule as writeBody, so a state of 0 read from the file becomes 1.
    if (default_windowState == 0) default_windowState = 1;
    default_screenResolution_x =
        floatOr(table.number("default_screenResolution_x"), default_screenResolution_x);
    default_screenResolution_y =
        floatOr(table.number("default_screenResolution_y"), default_screenResolution_y);
    default_screenRefresh = wholeOr(table.number("default_screenRefresh"), default_screenRefresh);
    // These two look at the whole part only: 0.5 is off.
    default_forceNoMipmaps = wholeOr(table.number("default_forceNoMipmaps"), 0) != 0;
    default_forceNoCompression = wholeOr(table.number("default_forceNoCompression"), 0) != 0;
    default_fullscreen = flagOr(table.number("default_fullscreen"), default_fullscreen);
    default_guiTheme = table.text("default_guiTheme").value_or(default_guiTheme);
    default_renderProfiler = flagOr(table.number("default_renderProfiler"), default_renderProfiler);
    default_renderFrameCounter =
        flagOr(table.number("default_renderFrameCounter"), default_renderFrameCounter);
    default_vsync = flagOr(table.number("default_vsync"), default_vsync);
    default_smoothFramerate = flagOr(table.number("default_smoothFramerate"), default_smoothFramerate);
    default_glows = flagOr(table.number("default_glows"), default_glows);
    // A missing sunGlow turns it on, even though the constructor default is off.
    default_sunGlow = flagOr(table.number("default_sunGlow"), true);
    // These reported readers have no fallback: the setting takes whatever the host's reader
    // returns for the field.
    default_reflections = table.reportedNumber("default_reflections") != 0.0;
    default_waterQuality = table.text("default_waterQuality").value_or("High");
    default_shadowQuality = table.reportedText("default_shadowQuality");
    default_particleQuality = table.reportedText("default_particleQuality");
    default_antialiasing = table.reportedNumber("default_antialiasing") != 0.0;
    // A missing entry gives "OpenAL", not the constructor's "XAudio".
    default_soundLibrary = table.text("default_soundLibrary").value_or("OpenAL");
    default_masterVolume = static_cast<float>(table.reportedNumber("default_masterVolume"));
    // Missing ports fall back to the constructor's values rather than the current ones.
    multiplayer_clientPort = wholeOr(table.number("multiplayer_clientPort"), 9002);
    multiplayer_serverPort = wholeOr(table.number("multiplayer_serverPort"), 9003);
    // Pops the options table pushed by getGlobalTable, leaving the host's stack as it was before
    // the call.
    host->pop(1);
    return true;
}
