// The registry's search on disk: finding resources and files by name, and
// listing folders for the pickers and export dialogs.
#include <algorithm>

#include "engine/core/simApplication.h"
#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResource.h"
#include "engine/core/simResources.h"
#include "engine/core/utilsStrings.h"

namespace {

// Most requests name a bare file; only a name with a folder in it needs
// cutting (a search that misses costs little else, so this shows).
std::string filePart(const std::string& fileName) {
    // Both '/' and '\\' count as separators; getFileName is called only when one of them is
    // present.
    const bool bare =
        std::none_of(fileName.begin(), fileName.end(), [](char c) { return c == '/' || c == '\\'; });
    return bare ? fileName : utils::getFileName(fileName);
}

// Whether a sub-folder and a file name stay beneath the root they are joined
// to: a script gives both, and "../.." or "/etc" would lead anywhere.
bool staysBeneath(const std::string& subFolder, const std::string& name) {
    // The name must be a single entry: "." and ".." would name the folder or its parent, and a '/'
    // would reach into another folder.
    if (name == "." || name == ".." || name.find('/') != std::string::npos) return false;
    if (!subFolder.empty() && subFolder[0] == '/') return false;
    // Splits subFolder on '/' and rejects any piece that is exactly "..". "a/../b" fails on its
    // second piece, while "a//b" and "" pass. For "", the single empty piece is checked, then
    // start becomes 1 and the loop ends.
    for (size_t start = 0; start <= subFolder.size();) {
        const size_t end = std::min(subFolder.find('/', start), subFolder.size());
        if (subFolder.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string simResources::getRootFolder(int rootKind) {
    // Without an application, every kind gives the empty string.
    if (!g_application) return std::string();
    switch (rootKind) {
        case simRootKind_resources: return g_application->getProgramFolder() + "/resources";
        case simRootKind_settings: return g_application->getSettingsFolder();
        case simRootKind_program: return g_application->getProgramFolder();
        default: return std::string();
    }
}

const simFolderNameTable* simResources::cachedTable(int rootKind, const std::string& subFolder,
                                                    simHiddenEntries hidden) {
    // When the root, entry rule and sub-folder match the previous call, the remembered table is
    // returned without building a key or hashing.
    if (m_lastTable.rootKind == rootKind && m_lastTable.hidden == hidden &&
        m_lastTable.subFolder == subFolder)
        return m_lastTable.table;
    std::string key;
    // The key is one character for the root kind, one for the entry rule's value, then the
    // sub-folder. Kind 2 with a rule of value 1 and "fonts" gives "21fonts". Only kinds 0 and 2
    // come here, so one character suffices.
    key += static_cast<char>('0' + rootKind);
    key += static_cast<char>('0' + static_cast<int>(hidden));
    key += subFolder;
    auto known = m_tables.find(key);
    // On a key miss, the folder cache builds the table for root + "/" + subFolder; this map keeps
    // only the pointer it returns.
    const simFolderNameTable* table =
        known != m_tables.end() ? known->second
                                : m_folders.nameTable(getRootFolder(rootKind) + "/" + subFolder, hidden);
    // A folder that cannot be listed is asked again next time: it may appear.
    if (!table) return nullptr;
    // Only a new key is inserted; a hit already has its entry.
    if (known == m_tables.end()) m_tables.emplace(std::move(key), table);
    // The memo is updated after both a key hit and a fresh build, but never for an unlistable
    // folder.
    m_lastTable = LastTable{rootKind, hidden, subFolder, table};
    return table;
}

simResources::SearchResult simResources::search(int rootKind, const std::string& subFolder,
                                                const std::string& name, simHiddenEntries hidden,
                                                std::string& relative) {
    // A name or sub-folder that would leave the root counts as missing, not unlistable, so
    // findResource reports it as not found.
    if (!staysBeneath(subFolder, name)) return SearchResult::missing;
    // Kinds 0 and 2 answer from the cached first-match table. Any other kind lists its folder
    // afresh, without the cache.
    if (isCachedRoot(rootKind)) {
        const simFolderNameTable* table = cachedTable(rootKind, subFolder, hidden);
        if (!table) return SearchResult::unlistable;
        const std::string* found = table->find(name);
        if (!found) return SearchResult::missing;
        relative = *found;
        return SearchResult::found;
    }
    const std::string folder = getRootFolder(rootKind) + "/" + subFolder;
    // Listing first tells a folder that cannot be read apart from one where the name is absent.
    if (!m_folders.list(folder, false)) return SearchResult::unlistable;
    auto found = m_folders.findFirst(folder, name, hidden, false);
    if (!found) return SearchResult::missing;
    relative = std::move(*found);
    return SearchResult::found;
}

bool simResources::findResource(simCollectionItem* collection, std::string subFolder, std::string fileName,
                                std::string optionWords, bool reportIfMissing, bool reuseLoaded,
                                int rootKind) {
    // Only the file part is used for the index and the search, so "maps/x.geo" is looked up as
    // "x.geo". The full fileName still gives the folder for root kind 3.
    const std::string name = filePart(fileName);
    if (reuseLoaded) {
        if (simResource* loaded = getResource(name, false)) {
            loaded->addToCollection(collection, false);
            return true;
        }
    }
    // Checked after the reuse look-up, so an empty name or "NULL" may still match an indexed
    // resource but never starts a search.
    if (fileName.empty() || fileName == "NULL") return false;

    auto notFound = [&] {
        // A miss is logged only for requests that also accept a loaded resource; either way the
        // result is false.
        if (reuseLoaded && reportIfMissing && g_console)
            g_console->printString("Resource not found: " + fileName + "\n");
        return false;
    };
    std::string root;
    std::string relative;
    if (rootKind == simRootKind_ownFolder) {
        // Its own folder only: no descent into sub-folders.
        root = utils::getDirectory(fileName);
        // Kind 3 lists the folder uncached and binary-searches its sorted file names. An
        // unreadable folder fails quietly, without the not-found message.
        auto listing = m_folders.list(root, false);
        if (!listing) return false;
        if (!std::binary_search(listing->files.begin(), listing->files.end(), name)) return notFound();
    } else {
        switch (search(rootKind, subFolder, name, simHiddenEntries::shown, relative)) {
            case SearchResult::unlistable: return false;
            case SearchResult::missing: return notFound();
            case SearchResult::found: root = getRootFolder(rootKind); break;
        }
    }
    // For kind 0, subFolder "textures" and a match in "/stone", the path becomes program folder +
    // "/resources/textures/stone/x.png". An empty subFolder with a top-level match gives root +
    // "/" + name.
    relative = subFolder + relative;
    const std::string path = root + "/" + (relative.empty() ? name : relative + "/" + name);
    return loadUnknownResource(collection, path, optionWords);
}

std::string simResources::findFile(std::string subFolder, std::string fileName, int rootKind) {
    // Only the three real roots are searched; kind 3 and any other kind give "NULL" at once.
    if (rootKind < simRootKind_resources || rootKind > simRootKind_program) return "NULL";
    std::string relative;
    // Any result other than found gives "NULL", including an unlistable folder or names that would
    // leave the root.
    if (search(rootKind, subFolder, fileName, simHiddenEntries::skipped, relative) != SearchResult::found)
        return "NULL";
    return getRootFolder(rootKind) + "/" + subFolder + relative + "/" + fileName;
}

int simResources::listFiles(std::string subFolder, std::string filter, std::vector<std::string>& output,
                            bool recursive, int rootKind) {
    const std::string folder = rootKind == simRootKind_ownFolder ? utils::getDirectory(subFolder)
                                                                 : getRootFolder(rootKind) + "/" + subFolder;
    const bool cached = isCachedRoot(rootKind);
    // The cache is used only for kinds 0 and 2. This first listing also checks that the folder can
    // be read before any walk.
    auto listing = m_folders.list(folder, cached);
    if (!listing) return 0;

    const auto hidden = simHiddenEntries::skipped;
    auto collect = [&](const std::string&, const simFolderListing& entries) {
        // Entries are bare names with no folder prefix, so a recursive listing can hold the same
        // name from two folders.
        if (filter == "DIR") {
            for (const std::string& sub : entries.folders)
                if (!simResourcesFolderCache::isHiddenFolder(sub, hidden)) output.push_back(sub);
        } else {
            for (const std::string& file : entries.files) {
                if (simResourcesFolderCache::isHiddenFile(file, hidden)) continue;
                if (filter == "*.*" || utils::getExtension(file, 3) == filter) output.push_back(file);
            }
        }
        return true;
    };
    if (recursive)
        m_folders.walk(folder, hidden, cached, collect);
    else
        collect(std::string(), *listing);
    // output is appended to, never cleared, so the count includes entries it already held.
    return static_cast<int>(output.size());
}
