// What the two export-name dialogs decide, without a window: the exports
// already stored (the current model's scheme bitmaps in "Schemes", or the
// flying-site folders in "Flying sites" of the settings folder), which names
// an export may take, and what Delete removes.
//
// A name may not be empty, hold any of \ / ? : * " < > | nor be "." or
// "..", so an export always stays inside its folder; a flying site's file
// name holds printable ASCII only, as the simulator finds its files by
// single-byte names. Delete takes only a name the list
// shows, and removes a flying-site folder only when it lies inside the
// flying-sites folder.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/fileDescriptor.h"

namespace shell {

// True when a name holds a character a file name cannot, or is "." or "..".
bool isForbiddenExportName(const std::string& name);

// A flying site's name and description as its files hold them: each in a
// 256-byte field with its terminator, so at most 255 bytes of UTF-8 (fewer
// characters with accented letters). False, told in an error box, when one
// is longer: the files would cut it.
inline constexpr size_t kSiteTextMaxBytes = 255;
bool acceptSiteTexts(const std::string& name, const std::string& description);

// A flying site's file name S names its folder and, with a suffix, the files
// the export writes there, the longest S + "cubemap_copy.dds": S leaves room
// for those 16 bytes within the 255 a file name may have.
inline constexpr size_t kSiteFileNameSuffixMaxBytes = 16;
inline constexpr size_t kSiteFileNameMaxBytes = 255 - kSiteFileNameSuffixMaxBytes;

struct ExportEntry {
    std::string text;  // as the list shows it
    std::string path;  // the bitmap or the folder on disk
};

class ExportNamesModel {
public:
    // The schemes of `modelName` in settingsFolder + "Schemes" (files named
    // model name + "#" + scheme name + ".bmp").
    static ExportNamesModel scheme(const std::string& settingsFolder, const std::string& modelName);
    // The flying sites in settingsFolder + "Flying sites" (one folder each).
    static ExportNamesModel flyingSite(const std::string& settingsFolder);

    // Reads the folder again; entries sorted by their text.
    void refresh();
    const std::vector<ExportEntry>& entries() const { return entries_; }
    // The first entry whose text begins with `name`, or -1.
    int firstStartingWith(const std::string& name) const;

    // Whether Export may go on with `name`; a refused name is told in an
    // error box, an empty one (or only white space), "." and ".." and (flying sites) one outside
    // printable ASCII or longer than kSiteFileNameMaxBytes with messages of
    // their own. The dialog stays open on a
    // refusal, so nothing typed is lost.
    bool acceptName(const std::string& name) const;
    // Before Export writes over an export already stored under `name` (the
    // scheme bitmap or the flying-site folder, whether listed or not): asks
    // "<its full path> already exists.\nDo you want to replace it?" with Yes
    // and No, naming where a link at the name leads (tbReplaceQuestion.h). True when there is none or the answer was Yes; on No the
    // dialog stays open with what was typed. The other project's work is
    // kept unless the user says so.
    bool confirmReplace(const std::string& name) const;
    // The folder the last replace question of a folder named, opened as it
    // was asked (tbOpenFolderAReplaceChanges; not open when none was
    // there), handed over once.
    sys::FileDescriptor takeAskedFolder() const { return std::move(askedFolder_); }
    // Delete of the named export: refused names and names not listed are
    // told in an error box; otherwise, after confirmation, the bitmap or the
    // whole folder goes and the list is read again. True when it was.
    bool deleteNamed(const std::string& name);

private:
    struct Texts {
        const char* refusal;
        const char* dotRefusal;
        const char* emptyRefusal;
        const char* asciiRefusal;  // null: any character a file name can hold
        const char* lengthRefusal;  // null: no limit of its own
        const char* refusalTitle;
        const char* confirm;  // before the quoted name
        const char* missingTitle;
        const char* dialogTitle;
    };
    ExportNamesModel(std::string folder, std::string modelPrefix, const Texts& texts, bool folders);
    // The message refusing `name` for export and Delete alike; null when none does.
    const char* refusalOf(const std::string& name) const;
    // Shows the refusal when there is one; true when there was.
    bool refuse(const char* refusal) const;

    std::string folder_;
    std::string modelPrefix_;  // "<model>#" for schemes
    const Texts* texts_;
    bool folders_;
    mutable sys::FileDescriptor askedFolder_;
    std::vector<ExportEntry> entries_;
};

}  // namespace shell
