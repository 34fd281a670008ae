// The registry's collections, its resource index and its script function.
// The search and the loading are in simResourcesSearch.cpp and
// simResourcesLoading.cpp.
#include "engine/core/simResources.h"

#include <algorithm>

#include "engine/core/simApplication.h"
#include "engine/core/simCollectionItem.h"
#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResource.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/simSystemLinks.h"

namespace {

const char* const kGlobalResources = "globalResources";

void log(const char* text) {
    if (g_console) g_console->print(text);
}

// loadResource(folder, file name, option words): loads into
// "globalResources" from the resource root, reporting a missing file.
int script_loadResource(lua_State* state) {
    // A call from a Lua state that no script manager of the application claims, or one made with
    // no registry, returns without loading. The function pushes no results in either case.
    simScriptManager* host = g_application ? g_application->findScriptManager(state) : nullptr;
    if (!host || !g_resources) return 0;
    std::string folder = host->getString(0, 3);
    std::string fileName = host->getString(1, 3);
    std::string optionWords = host->getString(2, 3);
    // reportIfMissing and reuseLoaded are both true. A loaded resource of that file name is shared
    // into globalResources, and a file missing below the resource root logs "Resource not found".
    g_resources->findResource(g_resources->getGlobalResources(), folder, fileName, optionWords, true, true,
                              simRootKind_resources);
    return 0;
}

}  // namespace

simResources::simResources() {
    g_resources = this;
    if (g_scriptManager) g_scriptManager->registerFunction(script_loadResource, "loadResource");
    // The pointer is not kept here; the collection is found later through m_collections, whose
    // front the destructor deletes.
    new simCollectionItem(nullptr, kGlobalResources, true, true);
}

simResources::~simResources() {
    log("Destroying resources system...");
    // This first forced purge runs deletions already pending, so the resources they free have left
    // the index before the list is taken.
    if (g_application) g_application->purgeSafeDeleteObjects(true);
    // A copy is taken because each deletion unindexes its resource and would change m_index while
    // it is being walked.
    const std::vector<simResource*> all = getResources();
    if (g_application) {
        for (simResource* resource : all) resource->safeDelete();
        g_application->purgeSafeDeleteObjects(true);
    } else {
        // No purge without an application: delete directly what it would have.
        for (simResource* resource : all) delete resource;
    }
    while (!m_collections.empty()) delete m_collections.front();
    // Cleared only after every resource and collection is gone, because resource destructors still
    // reach the registry through g_resources to unindex.
    g_resources = nullptr;
    log("done\n");
}

std::vector<simResource*> simResources::getResources() const {
    std::vector<simResource*> all;
    // Buckets are joined in byte order, so "A.png" (bucket 65) comes before "a.png" (bucket 97),
    // whatever order they were loaded in.
    for (const auto& list : m_index) all.insert(all.end(), list.begin(), list.end());
    return all;
}

void simLinkResourceSystem(simSystemLinks& links) {
    // The factory pair creates and deletes the single registry. The other links dereference
    // g_resources unchecked, so they may only be called while the registry exists.
    links.resources.factory.create = [] { new simResources(); };
    links.resources.factory.destroy = [] { delete g_resources; };
    links.resources.setCollection = [](const std::string& name) { g_resources->setCollection(name); };
    links.resources.destroyCollection = [](const std::string& name) { g_resources->destroyCollection(name); };
    links.resources.findFile = [](const std::string& folder, const std::string& name, uint32_t root) {
        // The root arrives unsigned and is narrowed to the int root kind that findFile accepts
        // only from 0 to 2.
        return g_resources->findFile(folder, name, static_cast<int>(root));
    };
}

// ---- Collections

simCollectionItem* simResources::getCollection(const std::string& name) const {
    // A linear scan; with duplicate names, the earliest registered collection wins.
    for (simCollectionItem* collection : m_collections)
        if (collection->getName() == name) return collection;
    return nullptr;
}

simCollectionItem* simResources::getGlobalResources() {
    // A script may have destroyed it; it comes back on the next request.
    if (simCollectionItem* global = getCollection(kGlobalResources)) return global;
    return new simCollectionItem(nullptr, kGlobalResources, true, true);
}

void simResources::destroyCollection(const std::string& name) {
    if (simCollectionItem* collection = getCollection(name)) collection->removeFromCollection(nullptr, false);
}

void simResources::registerCollection(simCollectionItem* collection) {
    // Unregistering first keeps each collection in the list at most once; re-registering one moves
    // it to the end.
    unregisterCollection(collection);
    m_collections.push_back(collection);
}

void simResources::unregisterCollection(simCollectionItem* collection) {
    m_collections.erase(std::remove(m_collections.begin(), m_collections.end(), collection),
                        m_collections.end());
}

// ---- The resource index

namespace {

unsigned char indexOf(const std::string& name) {
    // The empty name uses bucket 0, as does a name starting with a NUL byte. "./a.png" lands in
    // bucket 46, the byte value of '.'.
    return name.empty() ? 0 : static_cast<unsigned char>(name[0]);
}

}  // namespace

simResource* simResources::getResource(const std::string& name, bool heldOnly) {
    // Static so callers need no instance, but it still goes through g_resources and gives null
    // before the registry exists or after it is gone.
    if (!g_resources) return nullptr;
    for (simResource* resource : g_resources->m_index[indexOf(name)]) {
        // Invalid resources stay listed until their destructor unindexes them, so they are skipped
        // here rather than removed.
        if (resource->getName() != name || !resource->isValid()) continue;
        if (heldOnly && resource->getHolders().empty()) continue;
        return resource;
    }
    return nullptr;
}

void simResources::indexResource(simResource* resource) {
    m_index[indexOf(resource->getName())].push_back(resource);
}

void simResources::unindexResource(simResource* resource) {
    auto& list = m_index[indexOf(resource->getName())];
    // Removes every copy of the pointer. The name must be the one it was indexed under, or the
    // wrong bucket is searched.
    list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}
