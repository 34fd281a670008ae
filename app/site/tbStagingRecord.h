// The record a staged set (tbStagedFiles.h) keeps in its staging folder: what
// its commit is about to do, written and flushed to the disk before the
// first file moves, so that whoever finds the commit half done (the next
// start of the editor, the next export, after a crash, a power cut or a
// logout) can undo it.
//
// The record is the file "record" in the staging folder. It is also the
// stamp by which a staging folder is known to be an export's own: it names
// the site folder's device and inode, the staging folder's own device and
// inode and the id in the staging folder's name. A folder copied or
// unpacked from an archive is a new folder with an inode of its own, so a
// record it carries never matches it, and such a folder is never touched.
//
// From the commit on, the record holds one line per file: its number N (the
// new file waits in the staging folder as "n<N>", the earlier one is moved
// aside to "o<N>"), the device and inode of the new file, and its name
// relative to the site folder; and the folders the commit makes. Only the
// names a site export writes are ever in it (tbIsStagedName): a file in the
// site folder itself or in its picture folders `high/` and `medium/`, and
// those two folders. The reader refuses any other name, so a record, however
// it was made, never leads out of the site folder. Names are written with
// their length before them, so any other byte may be in them.
//
//   tolvane export record 2
//   state c
//   id <the id in the staging folder's name>
//   site <device> <inode>
//   staging <device> <inode>
//   folder <length>:<name>
//   file <N> <device> <inode> <length>:<name>
//   into <N> <device> <inode> <length>:<name>
//
// A "file" line is a file put in place by a rename (the device and inode are
// the new file's); an "into" line one whose new bytes are written into the
// earlier file itself (it has other names, or the new file could not take
// over its owner, permissions, ACL or attributes): "o<N>" is then a copy of
// its earlier bytes, and the device and inode are the earlier file's.
//
// The state is one letter at a fixed place, so that changing it is one
// write: 's' while staging (only new files in the folder), 'c' while
// committing (earlier files may wait aside), 'd' once every file is in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tbStagingRecord {
    enum class State : char { staging = 's', committing = 'c', done = 'd' };
    struct Stamp {
        uint64_t device = 0, inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct File {
        int number = 0;
        Stamp staged;      // the new file's, as staged; the earlier file's when written into it
        std::string name;  // the name it takes, relative to the site folder
        bool inPlace = false;  // written into the earlier file
    };

    State state = State::staging;
    std::string id;  // the id in the staging folder's name
    Stamp site;      // the site folder's
    Stamp staging;   // the staging folder's own
    std::vector<std::string> folders;  // made by the commit, outermost first
    std::vector<File> files;           // in the order they are put in place
};

// The record's name in its staging folder.
inline constexpr const char* kStagingRecordName = "record";
// Records longer than this are not an export's own.
inline constexpr size_t kStagingRecordMaxBytes = 1 << 20;
// The picture folders of a site folder.
inline constexpr std::string_view kSiteHighFolder = "high";
inline constexpr std::string_view kSiteMediumFolder = "medium";
// The start of the hidden names the editor's own writing uses beside the
// user's files (staging folders, the file writer's temporaries); no file the
// export writes has it.
inline constexpr std::string_view kEditorHiddenPrefix = ".tolvane-";

// Whether `name` is one the export writes, relative to the site folder: a
// file name (not empty, ".", "..", nor one of the export's own hidden
// names) directly in the site folder or in one of its picture folders.
bool tbIsStagedName(std::string_view name);
// Whether `name` is one of the picture folders.
bool tbIsStagedFolder(std::string_view name);

// The record's bytes, and the record read back from them (false when they
// are not a whole record, or name anything but the export's own names).
std::string tbStagingRecordText(const tbStagingRecord& record);
bool tbReadStagingRecord(const std::string& text, tbStagingRecord& record);
// Where the state letter lies in the record's bytes.
size_t tbStagingStateOffset();
