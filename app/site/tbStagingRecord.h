// The record a staged set (tbStagedFiles.h) keeps in its staging folder: what
// its commit is about to do, written and flushed to the disk before the
// first file moves, so that whoever finds the commit half done (the next
// export, after a crash, a power cut or a logout) can undo it.
//
// The record is the file "record" in the staging folder; it is also the
// mark by which a staging folder is known to be an export's own: a folder
// without it is never touched. It holds the state of the set and, from the
// commit on, one line per file: its number N (the new file waits in the
// staging folder as "n<N>", the earlier one is moved aside to "o<N>"), the
// device and inode of the new file, and the full path of the file it
// replaces; and the folders the commit makes. Paths are written with their
// length before them, so any byte may be in them.
//
//   tolvane export record 1
//   state c
//   folder <length>:<path>
//   file <N> <device> <inode> <length>:<path>
//
// The state is one letter at a fixed place, so that changing it is one
// write: 's' while staging (only new files in the folder), 'c' while
// committing (earlier files may wait aside), 'd' once every file is in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tbStagingRecord {
    enum class State : char { staging = 's', committing = 'c', done = 'd' };
    struct File {
        int number = 0;
        uint64_t device = 0, inode = 0;  // the new file's, as staged
        std::string target;              // the full path it takes
    };

    State state = State::staging;
    std::vector<std::string> folders;  // made by the commit, outermost first
    std::vector<File> files;           // in the order they are put in place
};

// The record's name in its staging folder.
inline constexpr const char* kStagingRecordName = "record";
// Records longer than this are not an export's own.
inline constexpr size_t kStagingRecordMaxBytes = 1 << 20;

// The record's bytes, and the record read back from them (false when they
// are not a whole record).
std::string tbStagingRecordText(const tbStagingRecord& record);
bool tbReadStagingRecord(const std::string& text, tbStagingRecord& record);
// Where the state letter lies in the record's bytes.
size_t tbStagingStateOffset();
