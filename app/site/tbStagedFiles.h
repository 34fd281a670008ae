// A set of new files put in place together: either every one of them takes
// its name, or none does and every earlier file keeps its name and bytes,
// even when the program dies half-way (a crash, a power cut, a logout).
//
// The new files are first written into a hidden staging folder
// (tbStagingFolder.h) made inside the destination folder, so that it lies on
// the file system the files really go to, whatever link or mount leads there;
// each waits under a short name of its own, so what the writing needs beside
// a file never depends on the length of the name the file will have.
//
// `commit` first writes down in the staging folder's record what it is about
// to do (tbStagingRecord.h) and flushes it to the disk; then it makes the
// folders the files need and puts the files in place in the order they were
// staged: the file at a target's name is moved aside into the staging folder
// and the new file, given all the earlier one had but its bytes (owner and
// group, permission bits, ACL, attributes: the file writer's own rules), is
// renamed to that name. An earlier file with other names, or one whose
// owner or attributes the new file cannot take, keeps its inode: its bytes
// are first copied aside, and the new bytes are written into it by the file
// writer's rewrite in place (tbAtomicSave.h); undoing writes the copy back
// the same way. Once every file is in place the folders are flushed and the
// record marked done. When a step fails, the commit is undone from its
// record: the earlier files return to their names, the new ones put in place
// where there was none go, and so do the folders it made. The next set opened
// in the same folder undoes, the same way, a commit its program did not live
// to finish.
//
// Only the names a site export writes are staged (tbIsStagedName): a file in
// the destination folder itself or in its `high/` or `medium/` folder, each
// reached from the destination folder's descriptor without following a link
// (a picture folder that is a link, or on another disk, fails the commit).
//
// A link at a target's name is followed, as the file writer does
// (tbAtomicSave.h): the file it leads to gets the new bytes and the link
// stays. That file is replaced together with the rest and recorded by its
// name, so it must be one of the names the export writes in the same folder;
// a link that leads out of the folder, to no file, to a folder or to another
// file system is refused when staged. A folder (or anything but a file or a
// link) at a target's name is never moved: staging refuses it, and the
// commit fails there when one appears meanwhile.
//
// One set at a time works in a destination folder: `open` locks the folder
// (flock) until the set goes, waiting a few seconds for another set's lock
// before it gives up and says so.
//
// When the set goes, so does the staging folder with what is left in it (the
// earlier files after a commit, the new ones after a failure), and, unless
// the commit succeeded, the folders the set made to hold it (only while
// empty). Only when an earlier file could not be put back is the staging
// folder kept with that file in it (and its record, so that the next set
// tries again), and the commit's error says where.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/tbFileDescriptor.h"
#include "app/site/tbStagingFolder.h"
#include "app/site/tbStagingRecord.h"

class tbStagedFiles {
public:
    // How long `open` waits for another set in the same folder to end.
    static constexpr std::chrono::milliseconds kLockWait{5000};

    // The targets lie under `folder`, which need not exist yet.
    explicit tbStagedFiles(std::string folder, std::chrono::milliseconds lockWait = kLockWait);
    ~tbStagedFiles();
    tbStagedFiles(const tbStagedFiles&) = delete;
    tbStagedFiles& operator=(const tbStagedFiles&) = delete;

    // Makes the destination folder (with any folder missing above it), locks
    // it, undoes what abandoned staging folders there recorded, and makes the
    // staging folder. False with the reason in `error`.
    bool open(std::string& error);
    // After open: what was found of interrupted sets (tbStagingFolder.h).
    const tbStagingRecovery& recovered() const { return m_recovered; }

    // Stages the new file for `target`: `write` makes it at the path it is
    // given, or says why not. A target whose name cannot take a file (see
    // above; or the name is too long) is refused before anything is written.
    // Staging a target again replaces the new file it had. False with the
    // reason in `error`.
    using Write = std::function<bool(const std::string& path, std::string* error)>;
    bool stage(const std::string& target, const Write& write, std::string* error);
    bool isStaged(const std::string& target) const;
    // A folder the commit makes when it is missing, though no file goes in.
    void addFolder(const std::string& folder);

    // Puts every staged file in place, or none. False with what failed and
    // why in `error`.
    bool commit(std::string& error);
    // After a failed commit: whether every earlier file is back at its name.
    bool restored() const { return !m_keepStaging; }

private:
    struct Staged {
        std::string path;  // the target as staged
        std::string name;  // the file that takes the new bytes, relative to the folder: the target, or where its link leads
        int number = 0;
    };

    std::string holderProblem(const std::string& name, tbFileDescriptor& holder, std::string& leaf) const;
    bool resolve(const std::string& path, std::string& name, std::string& error) const;
    tbSiteFolder site() const { return {m_site.get(), m_folder}; }
    std::string stagedPath(int number) const;
    std::string inStaging(const std::string& entry) const;
    bool makeFolders(std::string& error);
    bool takeOver(const Staged& file, tbStagingRecord::File& entry, std::string& why) const;
    bool place(const Staged& file, bool inPlace, std::string& error);
    void undo(std::string& error);
    const Staged* find(const std::string& path) const;

    std::string m_folder;
    std::chrono::milliseconds m_lockWait;
    tbFileDescriptor m_site;       // the destination folder, locked while the set lives
    std::string m_stagingName;     // empty until open
    tbFileDescriptor m_staging;    // the staging folder, locked while the set lives
    dev_t m_device = 0;            // the staging folder's file system
    std::vector<Staged> m_files;
    std::vector<std::string> m_folders;    // made by the commit when missing, relative
    std::vector<std::string> m_openMade;   // folders open made, outermost first
    tbStagingRecovery m_recovered;
    tbStagingRecord m_record;
    int m_next = 0;
    bool m_committed = false;
    bool m_keepStaging = false;
};
