// A set of new files put in place together: either every one of them takes
// its name, or none does and every earlier file keeps its name and bytes.
//
// The new files are first written into a hidden staging folder made beside
// the destination folder (in its parent, so every rename stays on one file
// system), each under a short name of its own: what the writing needs beside
// a file never depends on the length of the name the file will have.
// `commit` then puts them in place in the order they were staged, after
// making the folders they need: the file (or link) standing at a target's
// name is moved aside into the staging folder, keeping its permission bits
// for the new one, and the new file is renamed to that name. When a step
// fails, every file put in place so far is taken out again, the earlier ones
// return to their names and the folders the commit made are removed. A
// folder (or anything but a file or a link) at a target's name is never
// moved: the commit fails there.
//
// When the set goes, so does the staging folder with what is left in it (the
// earlier files after a commit, the new ones after a failure), and, unless
// the commit succeeded, the folders the set made to hold it (only while
// empty). Only when an earlier file could not be put back is the staging
// folder kept, renamed "<staging>-kept" with that file in it, and the
// commit's error says where. The set holds a lock (flock) on its staging
// folder while it lives; `open` removes the staging folders beside its own
// whose lock it can take, which an export that was killed left behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

class tbStagedFiles {
public:
    // The targets lie under `folder`, which need not exist yet.
    explicit tbStagedFiles(std::string folder);
    ~tbStagedFiles();
    tbStagedFiles(const tbStagedFiles&) = delete;
    tbStagedFiles& operator=(const tbStagedFiles&) = delete;

    // Makes the destination folder (with any folder missing above it) and
    // the staging folder. False with the reason in `error`.
    bool open(std::string& error);

    // Stages the new file for `target`: `write` makes it at the path it is
    // given, or says why not. A target whose name cannot take a file (a
    // folder or anything but a file or a link stands there, the name is too
    // long) is refused before anything is written. Staging a target again
    // replaces the new file it had. False with the reason in `error`.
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
        std::string target;
        std::string path;   // the new file in the staging folder
        std::string aside;  // where the earlier file waits during the commit
        bool movedAside = false;
        bool placed = false;
    };

    bool place(Staged& file, std::string& error);
    void rollBack(std::string& error);
    const Staged* find(const std::string& target) const;

    std::string m_folder;
    std::string m_staging;  // empty until open
    std::vector<Staged> m_files;
    std::vector<std::string> m_folders;     // made by the commit when missing
    std::vector<std::string> m_openMade;    // folders open made, outermost first
    std::vector<std::string> m_commitMade;  // folders commit made, outermost first
    int m_lock = -1;  // the staging folder, locked while the set lives
    int m_next = 0;
    bool m_committed = false;
    bool m_keepStaging = false;
};
