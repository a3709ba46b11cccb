// Saving and game data: the game attributes as a whole, and single tagged values, in the named
// persistent stores. Every read, write and flush goes through the Utils store helpers, so a value
// that cannot be stored is refused entry by entry and never blocks the rest of a save.
#include "com/quorbel/behavior/ScriptRegistration.h"

#include "com/quorbel/utils/Utils.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "platform/storage/SharedObject.h"

#include <memory>
#include <string>

namespace com::quorbel::behavior {

namespace {

using platform::storage::SharedObject;
using utils::Utils;

// The store of that name; a name the storage refuses raises a text error naming the call.
std::shared_ptr<SharedObject> openStore(const char* call, const std::string& name) {
    try {
        return SharedObject::getLocal(name);
    } catch (const platform::core::Error& e) {
        throw platform::core::ScriptError::text(std::string(call) + ": " + e.what());
    }
}

// A script's callback of one bool, as the helpers take it; none for anything not callable.
Utils::Completion completion(const Script::Dyn& onComplete) {
    if (!onComplete.isFunction()) return nullptr;
    return [onComplete](bool success) { onComplete(success); };
}

void report(const Script::Dyn& onComplete, bool success) {
    if (onComplete.isFunction()) onComplete(success);
}

// True, after a trace naming the file, when the store's files were there but neither the file nor
// its backup could be read: what the run holds is then not what was saved.
bool unreadable(const char* call, const SharedObject& store) {
    if (store.loadError().empty() || store.loadedFromBackup()) return false;
    TRACE_CLASS("Script", std::string(call) + ": save file \"" + store.name() +
                              "\" could not be read: " + store.loadError());
    return true;
}

}  // namespace

void Script::saveGame(const std::string& name, const Dyn& onComplete) {
    Engine* e = engine();
    if (!e) return;
    auto store = openStore("saveGame", name);
    // A copy of the key list: a callback below may add game attributes.
    if (auto attributes = e->gameAttributes.getMap()) {
        const auto entries = *attributes;
        for (const auto& [key, value] : entries) Utils::saveToSharedObject(*store, key, value);
    }
    Utils::flushSharedObject(*store, completion(onComplete));
}

void Script::loadGame(const std::string& name, const Dyn& onComplete) {
    Engine* e = engine();
    if (!e) return;
    auto store = openStore("loadGame", name);
    if (unreadable("loadGame", *store)) return report(onComplete, false);
    if (!e->gameAttributes.isMap()) e->gameAttributes = Dyn::map();
    for (const auto& key : store->keys()) e->gameAttributes.set(key, Utils::loadFromSharedObject(*store, key));
    report(onComplete, true);
}

void Script::saveData(const std::string& name, const std::string& tag, const Dyn& value, const Dyn& onComplete) {
    auto store = openStore("saveData", name);
    Utils::saveToSharedObject(*store, tag, value);
    Utils::flushSharedObject(*store, completion(onComplete));
}

Script::Dyn Script::loadData(const std::string& name, const std::string& tag, const Dyn& onComplete) {
    auto store = openStore("loadData", name);
    const bool failed = unreadable("loadData", *store);
    // What this run wrote since still counts; a damaged store itself opened empty.
    Dyn value = Utils::loadFromSharedObject(*store, tag);
    report(onComplete, !failed);
    return value;
}

bool Script::checkData(const std::string& name, const std::string& tag) {
    auto store = openStore("checkData", name);
    return !Utils::loadFromSharedObject(*store, tag).isNull();
}

namespace registration {

void saving(ScriptBuilder& c) {
    c.staticMethod("saveGame", &Script::saveGame)
        .staticMethod("loadGame", &Script::loadGame)
        .staticMethod("saveData", &Script::saveData)
        .staticMethod("loadData", &Script::loadData)
        .staticMethod("checkData", &Script::checkData);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
