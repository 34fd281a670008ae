/*
 * Turns the editor's settings into the Lua text of the settings file and writes it through an
 * atomic save. toText() reads this object's own fields, and the tool state for the paint colours,
 * brush and tool, one line at a time through a private TextWriter. save() writes that text to the
 * path settingsFilePath() builds. saveAtExit() runs save() under the settings lock, first offering
 * an interrupted save's copy, and tells a failure in an error box. The object holds the tool state
 * by reference, so the tool state must outlive it.
 */
#include "app/shell/tbOptions.h"

#include <cstdio>
#include <vector>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbFileBytes.h"
#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "platform/ui/messageBox.h"

namespace {

// Only red, green and blue are set; alpha keeps simColour's default.
simColour greySwatch() {
    simColour colour;
    colour.red = colour.green = colour.blue = 75;
    return colour;
}

simColour opaqueWhite() {
    simColour colour;
    colour.red = colour.green = colour.blue = 255;
    return colour;
}

// A float written as "%d": truncated toward zero, kept inside the integer
// range (a window dragged far away must not make the text undefined).
long truncated(float value) {
    // NaN is the only value unequal to itself; casting it would be undefined, so it writes 0.
    if (!(value == value)) return 0;
    // As a float, 2147483647.0f rounds up to 2^31, so any value from there up clamps to the
    // largest int: 3e9 gives 2147483647.
    if (value >= 2147483647.0f) return 2147483647L;
    // The lowest int is spelled -2147483647 - 1 so that no literal leaves the int range.
    if (value <= -2147483648.0f) return -2147483647L - 1;
    // Inside the range the cast truncates toward zero: -3.7 gives -3, and 800.9 gives 800.
    return static_cast<long>(value);
}

// Builds the file's text in memory, each line ended by a line feed; take() moves the text out once
// it is complete.
class TextWriter {
public:
    void line(const char* format, long value) {
        // snprintf cuts a line to 127 characters; the longest key here with an int value stays
        // under 50.
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, format, value);
        m_text += buffer;
        m_text += '\n';
    }
    void text(const char* line) {
        m_text += line;
        m_text += '\n';
    }
    void blank() { m_text += '\n'; }
    // Four lines, alpha first: "<prefix>_a" ... "<prefix>_b".
    void colour(const std::string& prefix, const simColour& colour) {
        const long values[4] = {colour.alpha, colour.red, colour.green, colour.blue};
        const char* suffixes[4] = {"_a", "_r", "_g", "_b"};
        // The prefix becomes part of the printf format, so it must hold no '%'. For
        // "options.colour" with alpha 255, the first line is "options.colour_a = 255".
        for (int i = 0; i < 4; ++i) line((prefix + suffixes[i] + " = %ld").c_str(), values[i]);
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

}  // namespace

tbOptions::tbOptions(tbToolState& toolState)
    : lockWaitNotice([] {
          std::fprintf(stderr, "TolvaneBuilder: waiting for the editor that is ending to save its settings...\n");
      }),
      m_toolState(toolState) {
    // The colours and brush values live in the tool state, not here, so constructing a tbOptions
    // overwrites whatever the tool state held.
    swatches.fill(greySwatch());
    m_toolState.setMainColour(opaqueWhite());
    m_toolState.setSecondColour(opaqueWhite());
    m_toolState.setBrushSize(5.0f, 0.0f, 100.0f);
    m_toolState.setBrushHardness(50.0f);
    m_toolState.setBrushAngle(0.0f);
}

std::string tbOptions::settingsFilePath(const std::string& fileName) {
    // Without an application the folder is empty and gets no slash, so the path is relative:
    // "Settings/<name>". A folder "/data/sim" becomes "/data/sim/Settings/<name>".
    std::string folder = g_application ? g_application->getSettingsFolder() : std::string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "Settings/" + fileName;
}

std::string tbOptions::toText() const {
    TextWriter out;
    out.text("options = {}");
    out.blank();
    // Bools and int32 values widen to long to match "%ld", so true is written as 1.
    out.line("options.forceNoMipmaps = %ld", forceNoMipmaps);
    out.blank();
    out.line("options.antialiasing = %ld", antialiasing);
    out.blank();
    out.line("options.lightingMode = %ld", lightingMode);
    out.blank();
    out.line("options.showPaintableObjectsOnly = %ld", showPaintableObjectsOnly);
    out.blank();
    out.line("options.windowSize_x = %ld", truncated(windowSizeX));
    out.line("options.windowSize_y = %ld", truncated(windowSizeY));
    out.blank();
    out.line("options.windowPos_x = %ld", truncated(windowPosX));
    out.line("options.windowPos_y = %ld", truncated(windowPosY));
    out.blank();
    out.line("options.maximised = %ld", maximised);
    out.blank();
    out.line("options.showSecondView = %ld", showSecondView);
    out.blank();
    out.colour("options.backdropColour", backdropColour);
    out.blank();
    out.colour("options.colour", m_toolState.mainColour());
    out.blank();
    out.colour("options.backgroundColour", m_toolState.secondColour());
    out.blank();
    out.line("options.brushSize = %ld", truncated(m_toolState.brushSize()));
    out.line("options.brushHardness = %ld", truncated(m_toolState.brushHardness()));
    out.line("options.brushAngle = %ld", truncated(m_toolState.brushAngle()));
    out.blank();
    out.line("options.currentTool = %ld", m_toolState.tool());
    out.blank();
    // Row-major order: swatch (1, 2) writes four lines starting with "options.swatchColour_1_2_a",
    // and 6 rows of 5 give 120 lines.
    for (int row = 0; row < kSwatchRows; ++row) {
        for (int column = 0; column < kSwatchColumns; ++column) {
            out.colour("options.swatchColour_" + std::to_string(row) + "_" + std::to_string(column),
                       swatch(row, column));
        }
    }
    out.blank();
    return out.take();
}

bool tbOptions::save(const std::string& fileName, std::string* reason) const {
    const std::string path = settingsFilePath(fileName);
    simLog("tbOptions::save: " + path + "...\n");
    std::string error;
    // On success nothing more is logged. On failure the reason is logged, and copied out only when
    // the caller passed somewhere to put it.
    if (tbSaveFileAtomically(path, toText(), &error)) return true;
    simLog("tbOptions::save - ERROR FILE HANDLE INVALID: " + path + "\n");
    simLog("  " + error + "; the previous settings file is kept\n");
    if (reason) *reason = error;
    return false;
}

void tbOptions::saveAtExit(const std::string& fileName) const {
    // Let go of once saved (or failed): a start waiting for it reads what
    // is in the file now.
    struct Release {
        // The destructor releases the lock on every way out, including the early return for a file
        // left alone.
        tbSettingsLock& lock;
        ~Release() { lock.release(); }
    } release{m_lock};
    // Taken before the path is touched, so a start waiting on the same lock reads only what this
    // exit leaves.
    m_lock.take(tbSettingsLock::kExitPatience);
    if (m_leaveFileAlone) {
        simLog("tbOptions::saveAtExit: what is at the settings path is left as it is\n");
        return;
    }
    const std::string path = settingsFilePath(fileName);
    // An interrupted save's copy the user did not deal with at start stops
    // this save: asked again here, else every exit would stop at it.
    tbOfferInterruptedSave(path, kSettingsTitle);
    std::string reason;
    // Set up before save() runs and asked only after it fails.
    const tbSaveFailureWatch watch;
    if (save(fileName, &reason)) return;
    // "Kept" only for a file the failed save left as it was, holding the
    // settings read whole at start; not for one an interrupted save may
    // have left in part.
    std::vector<uint8_t> bytes;
    // Every link must hold: the first recorded failure left the file unchanged and was not an
    // interrupted rewrite, a text was read at start, and the file read again holds exactly that
    // text. If any link fails, the "kept" line is dropped.
    const bool kept = watch.first() && watch.first()->unchanged && watch.first()->step != tbSaveStep::interrupted &&
                      m_textRead && tbReadWholeFile(path, bytes, m_textRead->size()) &&
                      std::string(bytes.begin(), bytes.end()) == *m_textRead;
    ui::showError("The settings could not be saved to\n" + path + "\n" + reason +
                      (kept ? "\nThe settings saved before are kept." : ""),
                  "Save settings");
}
