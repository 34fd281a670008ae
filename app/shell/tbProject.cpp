/*
 * Keeps the current-project pointer in step with construction and destruction, asking for a redraw
 * each time, and detects unsaved work by hashing the bytes a save would write. Until rememberSaved
 * or takeAsSaved stores a fingerprint, or whenever fileContent fails (the base always does), the
 * project counts as changed.
 */
#include "app/shell/tbProject.h"

#include <functional>
#include <string_view>

#include "engine/core/simApplication.h"

tbProject::tbProject()
    : simCollectionItem(nullptr, "", false, false),
      simObject(/*update*/ true, /*events*/ true, /*render*/ false, /*physics*/ false) {
    s_current = this;
    simRequestRedraw();
}

tbProject::~tbProject() {
    // Deleting an older project after a newer one became current leaves the newer one current.
    if (s_current == this) s_current = nullptr;
    simRequestRedraw();
}

bool tbProject::validate(std::string& message) {
    message.clear();
    return true;
}

bool tbProject::fileContent(std::vector<uint8_t>&) { return false; }

bool tbProject::hasUnsavedChanges() {
    if (!m_saved) return true;
    std::vector<uint8_t> bytes;
    return !fileContent(bytes) || fingerprint(bytes) != *m_saved;
}

void tbProject::rememberSaved(const std::vector<uint8_t>& bytes) { m_saved = fingerprint(bytes); }

void tbProject::takeAsSaved() {
    std::vector<uint8_t> bytes;
    if (fileContent(bytes)) rememberSaved(bytes);
}

size_t tbProject::fingerprint(const std::vector<uint8_t>& bytes) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
