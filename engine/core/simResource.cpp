/*
 * Builds and tears down the base part of every resource. The index name is worked out before the
 * collection item is made, so the name is fixed from the start. The constructor logs, records the
 * path parts and enters the registry's index. The destructor clears outside references before
 * leaving the index. Because the name never changes, indexing and unindexing always pick the same
 * first-byte list.
 */
#include "engine/core/simResource.h"

#include "engine/core/simApplication.h"
#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/core/utilsStrings.h"

namespace {

void log(const std::string& text) {
    if (g_console) g_console->printString(text);
}

std::string nameOf(const std::string& path, simResourceNaming naming) {
    if (naming == simResourceNaming::fileName) return utils::getFileName(path);
    // With wholePath, a bare "tex.png" becomes "./tex.png", so its name holds a '/' and can never
    // equal a name made by fileName.
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

simResource::simResource(simCollectionItem* collection, std::string path, std::string optionWords,
                         simResourceNaming naming)
    : simCollectionItem(collection, nameOf(path, naming), false, true), m_naming(naming) {
    log("Loading: " + getName() + "...");
    m_folder = utils::getDirectory(path);
    m_path = std::move(path);
    m_optionWords = std::move(optionWords);
    if (g_resources) g_resources->indexResource(this);
    if (g_application) g_application->showLoadingProgress(0, false);
    log("\n");
}

simResource::~simResource() {
    simResourceLink::forgetAll(m_references);
    log("Destroying: " + getName() + "...");
    if (g_resources) g_resources->unindexResource(this);
    log("\n");
}

std::string simResource::getTypeName() {
    return "simResource";
}
