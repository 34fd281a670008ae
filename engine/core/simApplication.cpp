/*
 * Holds the engine's shared locks and the process-wide system links, and builds and tears down the
 * one application object. The constructor sets `g_application` first, may stop early when another
 * instance takes over, and otherwise parses the command line, starts its stopwatches and creates
 * only the core services that are still missing. Timer and event-callback records unlink
 * themselves through `g_application` when deleted. The destructor relies on that: it deletes the
 * records left over while the pointer is still set, and clears it last. Registration sorts each
 * object into the frame lists its flags choose.
 */
#include "engine/core/simApplication.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/core/scriptFunctions.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simApplicationSync.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simObject.h"
#include "engine/core/simProfiler.h"
#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/simSystemLinks.h"

// Recursive, so a thread that already holds one of these may lock it again without blocking
// itself.
std::recursive_mutex g_dynamicsSync;
std::recursive_mutex g_updateSync;
std::recursive_mutex g_redrawSync;

// A function-local static: built on the first call, then the same object for every caller.
simSystemLinks& systemLinks() {
    static simSystemLinks links;
    return links;
}

// ---- Timer and event-callback records

simTimerRecord::simTimerRecord(Callback callbackFunction, float interval)
    : simSafeDeleteObject(false), callback(callbackFunction), intervalMs(interval) {
    stopwatch.start();
}

simTimerRecord::~simTimerRecord() {
    // Unlinks the record so the list never keeps a deleted pointer; once the application is gone
    // there is no list to leave.
    if (g_application) g_application->removeTimer(this);
}

simEventCallbackRecord::simEventCallbackRecord(Callback callbackFunction)
    : simSafeDeleteObject(false), callback(callbackFunction) {}

simEventCallbackRecord::~simEventCallbackRecord() {
    if (g_application) g_application->removeEventCallback(this);
}

// ---- Construction and destruction

simApplication::simApplication(simVersion version, std::string name, win::HINSTANCE instance,
                               bool allowMultipleInstances) {
    g_console = nullptr;
    m_version = version;
    // Set before the instance check, so a constructor that returns early still leaves the global
    // pointing here.
    g_application = this;
    m_title = name + " v" + m_version.text();

    const simSystemLinks& links = systemLinks();
    if (!allowMultipleInstances && links.window.activateOtherInstance &&
        links.window.activateOtherInstance(m_title)) {
        // The failure is recorded and construction stops: no command line, stopwatches, window
        // class, services or script functions.
        setStatus(false, "simApplication_multipleProgramInstance");
        return;
    }

    parseCommandLine();
    m_messageStopwatch.start();
    frameStopwatch.start();
    eventConsumed = false;
    // Seeded from the clock, so `rand` differs between runs.
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    m_instance = instance;
    if (links.window.registerClass) links.window.registerClass(instance);

    // Each service is made only while its global is still null, so one the host made first is
    // kept; resources also need a factory link.
    if (!g_profiler) new simProfiler();
    if (!g_scriptManager) g_scriptManager = new simScriptManager(kEngineHost);
    if (!g_resources && links.resources.factory.create) links.resources.factory.create();
    m_startupStopwatch.start();

    registerEngineScriptFunctions(*g_scriptManager);
}

simApplication::~simApplication() {
    // Systems go first; the records are deleted while `g_application` is still set, so each
    // destructor removes itself from the list being walked (see simObjectList.h).
    destroySystems();
    // Timers and callbacks still registered belong to the engine.
    m_timers.forEach([](simTimerRecord* timer) { delete timer; });
    m_eventCallbacks.forEach([](simEventCallbackRecord* record) { delete record; });
    // What was let go and is still waiting (GUI elements released by their
    // manager, when no resource system purged them) is deleted now, while
    // the lists it leaves still exist.
    purgeSafeDeleteObjects(true);
    // Cleared last: record destructors that run after this skip the removal.
    g_application = nullptr;
}

// ---- Registries

void simApplication::registerObject(simObject* object) {
    if (!object) return;
    // The lists are chosen by the flags at this moment; `unregisterObject` reads the flags again
    // to pick the lists to leave.
    m_allObjects.add(object);
    if (object->hasUpdateFlag()) m_updateList.add(object);
    if (object->hasRenderFlag()) m_renderList.add(object);
    if (object->hasEventsFlag()) m_eventsList.add(object);
    if (object->hasPhysicsFlag()) m_physicsList.add(object);
}

void simApplication::unregisterObject(simObject* object) {
    if (!object) return;
    m_allObjects.remove(object);
    if (object->hasUpdateFlag()) m_updateList.remove(object);
    if (object->hasRenderFlag()) m_renderList.remove(object);
    if (object->hasEventsFlag()) m_eventsList.remove(object);
    if (object->hasPhysicsFlag()) m_physicsList.remove(object);
}

void simApplication::registerScriptManager(simScriptManager* manager) {
    if (manager) m_scriptManagers.push_back(manager);
}

void simApplication::unregisterScriptManager(simScriptManager* manager) {
    // Erase-remove drops every copy of the pointer; one not in the list leaves it unchanged.
    m_scriptManagers.erase(std::remove(m_scriptManagers.begin(), m_scriptManagers.end(), manager),
                           m_scriptManagers.end());
}

simScriptManager* simApplication::findScriptManager(lua_State* state) const {
    // Searched in registration order, so the first host with that state wins.
    for (simScriptManager* manager : m_scriptManagers) {
        if (manager->getState() == state) return manager;
    }
    return nullptr;
}

void simApplication::addToSafeDeleteList(simSafeDeleteObject* object) { m_safeDeleteList.add(object); }

void simApplication::removeFromSafeDeleteList(simSafeDeleteObject* object) {
    m_safeDeleteList.remove(object);
}

simTimerRecord* simApplication::addTimer(simTimerRecord::Callback callback, float intervalMs) {
    auto* timer = new simTimerRecord(callback, intervalMs);
    m_timers.add(timer);
    return timer;
}

void simApplication::removeTimer(simTimerRecord* timer) { m_timers.remove(timer); }

void simApplication::removeEventCallback(simEventCallbackRecord* record) {
    m_eventCallbacks.remove(record);
}

simEventCallbackRecord* simApplication::addEventCallback(simEventCallbackRecord::Callback callback) {
    auto* record = new simEventCallbackRecord(callback);
    m_eventCallbacks.add(record);
    return record;
}

// ---- Status, messages, run state

void simApplication::setStatus(bool success, std::string reason) {
    // Only a failure is logged; the reason is stored either way.
    if (!success) simLog("failed: " + reason + "\n");
    m_statusSuccess = success;
    m_statusReason = std::move(reason);
}

void simApplication::addMessage(const simMessage& message) {
    if (message.text.empty()) return;
    m_messages.push_back(message);
    // At most 500 are kept: the 501st message pushes out the oldest.
    if (m_messages.size() > kMaxMessages) m_messages.pop_front();
    // Restarted so the stopwatch measures the time since the newest message.
    m_messageStopwatch.reset();
    m_messageStopwatch.start();
}

void simApplication::close() { stopRunning(); }

void simApplication::shutdown() { stopRunning(); }

// Both `close` and `shutdown` end here, so they set the same two flags.
void simApplication::stopRunning() {
    m_running = false;
    m_quitRequested = true;
}

namespace {

// Pause and freeze reach the dynamics system when there is one.
void forwardToDynamics(void (*operation)()) {
    // With no dynamics system or no linked operation, the caller only changes its own flag.
    if (g_dynamics && operation) operation();
}

}  // namespace

void simApplication::pause() {
    forwardToDynamics(systemLinks().dynamics.pause);
    m_paused = true;
}

void simApplication::unpause() {
    forwardToDynamics(systemLinks().dynamics.unpause);
    m_paused = false;
}

void simApplication::freeze() {
    forwardToDynamics(systemLinks().dynamics.freeze);
    m_frozen = true;
}

void simApplication::unfreeze() {
    forwardToDynamics(systemLinks().dynamics.unfreeze);
    m_frozen = false;
}
