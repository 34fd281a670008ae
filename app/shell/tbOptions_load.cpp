// Reading the settings file: each key is looked up on its own and applied by
// its rule; anything that is not a usable number counts as absent.
#include <fcntl.h>
#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbOptions.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simOptions.h"
#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "platform/sys/renames.h"
#include "platform/sys/wholeFile.h"
#include "platform/ui/messageBox.h"

namespace {

constexpr uint32_t kStateClearColour = 28;

// The fields of the `options` table on top of the host's stack. A value is
// a number when Lua says so (a numeric string counts) and it is finite: NaN
// and infinities in a hand-edited file count as absent.
class SettingsTable {
public:
    SettingsTable(simScriptManager* host, bool present) : m_host(host), m_present(present) {}

    std::optional<double> number(const std::string& key) const {
        if (!m_present) return std::nullopt;
        std::optional<double> value;
        m_host->getTableField(key);
        lua_State* state = m_host->getState();
        if (lua_isnumber(state, -1)) {
            const double number = lua_tonumber(state, -1);
            if (std::isfinite(number)) value = number;
        }
        m_host->pop(1);
        return value;
    }
    // Truncated toward zero, inside the 32-bit range.
    std::optional<int32_t> whole(const std::string& key) const {
        const std::optional<double> value = number(key);
        if (!value) return std::nullopt;
        return static_cast<int32_t>(std::fmax(std::fmin(std::trunc(*value), 2147483647.0), -2147483648.0));
    }
    std::optional<float> real(const std::string& key) const {
        const std::optional<double> value = number(key);
        if (!value) return std::nullopt;
        return static_cast<float>(std::fmax(std::fmin(*value, 3.0e38), -3.0e38));
    }
    // Four keys "<prefix>_a" .. "_b" into `colour`; each component kept to 0..255.
    void colour(const std::string& prefix, simColour& colour) const {
        int32_t* components[4] = {&colour.alpha, &colour.red, &colour.green, &colour.blue};
        const char* suffixes[4] = {"_a", "_r", "_g", "_b"};
        for (int i = 0; i < 4; ++i) {
            if (const std::optional<int32_t> value = whole(prefix + suffixes[i]))
                *components[i] = std::clamp(*value, 0, 255);
        }
    }

private:
    simScriptManager* m_host;
    bool m_present;
};

template <class T, class Apply>
void ifPresent(const std::optional<T>& value, Apply apply) {
    if (value) apply(*value);
}

// Fifty times what the editor writes; a larger one is not read. (Lua's
// reader interns every name and text of a file, each new one walking those
// that share its hash, so a file of many such strings costs the square of
// its size before any budget counts.)
constexpr uint64_t kMostSettingsBytes = 256 << 10;

// While it lives, the host's own report of a failing script goes only to
// the log: the settings read tells the user more than it can (the file's
// full path, the reason and what became of the file), in one box.
class HostReportsLogged {
public:
    HostReportsLogged() : m_previous(utils::setSeriousErrorSink([](const std::string&, const std::string&) {})) {}
    ~HostReportsLogged() { utils::setSeriousErrorSink(std::move(m_previous)); }
    HostReportsLogged(const HostReportsLogged&) = delete;
    HostReportsLogged& operator=(const HostReportsLogged&) = delete;

private:
    utils::SeriousErrorSink m_previous;
};

// What became of the settings file's read.
enum class SettingsRead { ran, missing, notAFile, danglingLink, unreadable };

// Reads the settings file at `path` whole and runs it on `host`: ran, with
// the file's text in `text`; missing; something else than a file there
// (its kind in `kind`); a link leading nowhere; or unreadable, with the
// reason (the system's, or Lua's message naming the file) in `reason`.
SettingsRead runSettingsFile(simScriptManager& host, const std::string& path, const std::string& fileName,
                             std::string& text, mode_t& kind, std::string& reason) {
    std::vector<uint8_t> bytes;
    sys::WholeFileRead reading = sys::readWholeFile(path, bytes, kMostSettingsBytes);
    // An exit killed while it rewrote the file in place left the earlier
    // bytes kept aside: the user puts them back (or keeps the file) before
    // it is read. Cancelled, or not put right (told), the file is read as
    // it is, and the exit asks again.
    if (reading.outcome == sys::WholeFileRead::Outcome::read && !tbInterruptedSaveCopy(path).empty()) {
        tbOfferInterruptedSave(path, tbOptions::kSettingsTitle);
        reading = sys::readWholeFile(path, bytes, kMostSettingsBytes);
    }
    switch (reading.outcome) {
        case sys::WholeFileRead::Outcome::read: break;
        case sys::WholeFileRead::Outcome::failed:
            // A link leading nowhere is no "first start": the exit would make
            // a file wherever its owner pointed it.
            if (reading.danglingLink) return SettingsRead::danglingLink;
            if (reading.error == ENOENT) return SettingsRead::missing;
            reason = std::strerror(reading.error);
            return SettingsRead::unreadable;
        case sys::WholeFileRead::Outcome::notAFile: kind = reading.kind; return SettingsRead::notAFile;
        case sys::WholeFileRead::Outcome::tooLarge: reason = "it is larger than 256 KiB"; return SettingsRead::unreadable;
    }
    const HostReportsLogged logged;
    text.assign(bytes.begin(), bytes.end());
    // Lua's message names the file ("<name>:<line>: ..."), under the path
    // the box gives.
    if (host.runBuffer(bytes, fileName, "=" + fileName)) return SettingsRead::ran;
    reason = host.lastError();
    return SettingsRead::unreadable;
}

// Moves the unreadable file out of the way of the settings the exit writes:
// beside it, named for the time, never over an earlier one. The new path,
// or "" with the system's reason in `error`.
std::string moveAside(const std::string& path, std::string& error) {
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    const std::string first = path + ".unreadable-" + when;
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = n == 1 ? first : first + "-" + std::to_string(n);
        const int code = sys::renameNoReplace(AT_FDCWD, path, AT_FDCWD, aside);
        if (code == 0) return aside;
        if (code != EEXIST) {
            error = sys::renameReason(code);
            return "";
        }
    }
    error = "every name for it beside it is taken";
    return "";
}

}  // namespace

void tbOptions::keepUnreadableFileAside(const std::string& path, const std::string& reason) {
    simLog("the settings file could not be read, the defaults apply...");
    std::string error;
    const std::string aside = moveAside(path, error);
    m_leaveFileAlone = aside.empty();
    const std::string fate = aside.empty() ? "It could not be moved aside (" + error +
                                                 "), so it is left as it is and the settings are not saved at exit."
                                           : "The file is kept as\n" + aside + "\nand the settings are saved anew at exit.";
    ui::showError("The settings file\n" + path + "\ncould not be read: " + reason + "\n\nThe default settings apply. " +
                      fate,
                  kSettingsTitle);
}

void tbOptions::leaveOtherThingAlone(const std::string& path, const std::string& what) {
    simLog("the settings path holds " + what + ", not a file: the defaults apply...");
    m_leaveFileAlone = true;
    ui::showError("The settings file\n" + path + "\nis " + what +
                      ", not a file, so the settings can neither be read from it nor saved to it. It is left as "
                      "it is.\n\nThe default settings apply. To keep your settings again, move it away or remove "
                      "it; the settings are then saved there at exit.",
                  kSettingsTitle);
}

void tbOptions::load(const std::string& fileName) {
    simLog("[tbOptions::load-");
    // The file is data, run on a host of its own: Lua's syntax alone, no
    // library and no engine function, budgets a settings file fits.
    simScriptManager host(kSettingsHost);
    bool present = false;
    if (g_application) {
        // Held while the file is read, so an editor ending meanwhile has
        // saved it whole first.
        m_lock.take(tbSettingsLock::kStartPatience, lockWaitNotice);
        // As the user would write it in a box: no doubled '/'.
        const std::string path = std::filesystem::path(settingsFilePath(fileName)).lexically_normal().string();
        std::string text, reason;
        mode_t kind = 0;
        switch (runSettingsFile(host, path, fileName, text, kind, reason)) {
            case SettingsRead::ran:
                m_textRead = std::move(text);
                present = host.getGlobalTable("options");
                break;
            // Before the first exit there is no settings file: that is the
            // defaults, not a fault to report in the log the user may send.
            case SettingsRead::missing: simLog("no settings file yet, the defaults apply..."); break;
            case SettingsRead::notAFile: leaveOtherThingAlone(path, sys::fileKindName(kind)); break;
            case SettingsRead::danglingLink: leaveOtherThingAlone(path, "a link that leads nowhere"); break;
            // A file that fails part way (a fault, or a script past its
            // work budget) may have set some keys: none of them counts.
            case SettingsRead::unreadable: keepUnreadableFileAside(path, reason); break;
        }
        m_lock.release();
    }
    const SettingsTable table(&host, present);

    forceNoMipmaps = table.whole("forceNoMipmaps").value_or(0) != 0;
    if (g_options) g_options->default_forceNoMipmaps = forceNoMipmaps;
    antialiasing = table.whole("antialiasing").value_or(0) != 0;
    if (g_options) g_options->default_antialiasing = antialiasing;
    ifPresent(table.whole("showPaintableObjectsOnly"), [&](int32_t v) { showPaintableObjectsOnly = v != 0; });
    ifPresent(table.whole("lightingMode"), [&](int32_t v) { lightingMode = v; });
    ifPresent(table.real("windowSize_x"), [&](float v) { windowSizeX = v; });
    ifPresent(table.real("windowSize_y"), [&](float v) { windowSizeY = v; });
    ifPresent(table.real("windowPos_x"), [&](float v) { windowPosX = v; });
    ifPresent(table.real("windowPos_y"), [&](float v) { windowPosY = v; });
    ifPresent(table.number("maximised"), [&](double v) { maximised = v != 0.0; });
    ifPresent(table.number("showSecondView"), [&](double v) { showSecondView = v != 0.0; });

    simColour main;
    main.red = main.green = main.blue = main.alpha = 255;
    table.colour("colour", main);
    m_toolState.setMainColour(main);

    table.colour("backdropColour", backdropColour);
    if (g_graphics && g_graphics->getRenderer() && g_graphics->getRenderer()->getState())
        g_graphics->getRenderer()->getState()->setState(kStateClearColour, backdropColour.toARGB());

    simColour second;  // black, opaque
    table.colour("backgroundColour", second);
    m_toolState.setSecondColour(second);

    ifPresent(table.real("brushSize"), [&](float v) { m_toolState.setBrushSize(v, 0.0f, 100.0f); });
    ifPresent(table.real("brushHardness"), [&](float v) { m_toolState.setBrushHardness(v); });
    ifPresent(table.real("brushAngle"), [&](float v) { m_toolState.setBrushAngle(v); });
    // A number that names no tool is as good as none: the brush stays.
    ifPresent(table.whole("currentTool"), [&](int32_t v) {
        if (v == kToolRetired || tbFindTool(v)) currentTool = v;
    });

    for (int row = 0; row < kSwatchRows; ++row) {
        for (int column = 0; column < kSwatchColumns; ++column) {
            simColour colour;
            colour.red = colour.green = colour.blue = 75;
            table.colour("swatchColour_" + std::to_string(row) + "_" + std::to_string(column), colour);
            swatch(row, column) = colour;
        }
    }
    simLog("-tbOptions::load]");
}
