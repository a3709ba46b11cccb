/*
 * Static helpers that read text from the game directory, search lists, clamp numbers, walk display
 * trees and move maps into and out of named stores. Saving a map opens the store by name, sets the
 * entries, then flushes once and hands the outcome to an optional completion callback. Each list
 * search has a typed form that does the work and a Dynamic form that unwraps its argument. The
 * registration at the end exposes part of this to scripts and adapts absent arguments and script
 * functions to the C++ signatures.
 */
#include "com/quorbel/utils/Utils.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/Random.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/Utf8.h"
#include "platform/display/Tilemap.h"
#include "platform/io/Files.h"
#include "platform/storage/StoreValue.h"

#include <vector>

namespace com::quorbel::utils {

using platform::core::ArrayPtr;
using platform::core::Dynamic;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectContainerPtr;
using platform::storage::SharedObject;

namespace {

// Opens a store by name; null, after a trace naming the caller, when the storage refuses the name.
std::shared_ptr<SharedObject> openStore(const char* caller, const std::string& storeName) {
    try {
        return SharedObject::getLocal(storeName);
    } catch (const platform::core::Error& e) {
        return platform::core::contentFault("Utils", std::string(caller) + ": store \"" + storeName +
                                                         "\" cannot be opened: " + e.what(),
                                            std::shared_ptr<SharedObject>());
    }
}

void report(const Utils::Completion& callback, bool success) {
    // Callers may pass no callback, and calling an empty std::function would throw.
    if (callback) callback(success);
}

}  // namespace

Utils::State& Utils::state() {
    // Built on the first call, so code running during static initialisation can already use it.
    // resetStatics assigns over this same object, so references to it stay valid.
    static State s;
    return s;
}

std::string Utils::getConfigText(const std::string& path) {
    using platform::io::Files;
    // The check has to come before the path is joined to the game directory below.
    if (!Files::isSafeRelativeId(path)) {
        return platform::core::contentFault("Utils", "Refused configuration path \"" + path +
                                                         "\": it must stay inside the game directory.",
                                            std::string());
    }
    // A file that gives no text ends as an empty string, so callers cannot tell it from an empty
    // file.
    return Files::tryReadText(Files::gameDirectory() / path).value_or("");
}

int Utils::indexOf(const ArrayPtr& list, const Dynamic& value) {
    // A null list answers -1, the same as a value that is not found; with duplicates the lowest
    // index wins.
    if (!list) return -1;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i] == value) return static_cast<int>(i);
    }
    return -1;
}

int Utils::indexOf(const Dynamic& list, const Dynamic& value) { return indexOf(list.getArray(), value); }

bool Utils::contains(const ArrayPtr& list, const Dynamic& value) {
    if (!list) return false;
    // Runs from the last element to the first. The test reads i before the decrement, so size 3
    // visits 2, 1, 0 and an empty list never enters the body although the index is unsigned.
    for (std::size_t i = list->size(); i-- > 0;) {
        if ((*list)[i] == value) return true;
    }
    return false;
}

bool Utils::contains(const Dynamic& list, const Dynamic& value) { return contains(list.getArray(), value); }

// The bounds may come in either order. With a < b the first branch applies; otherwise a is the
// upper bound, so clamp(12, 10, 0) gives 10 and clamp(-3, 10, 0) gives 0. A NaN value fails each
// comparison and comes out as a when the bounds are ordinary numbers.
double Utils::clamp(double value, double a, double b) {
    if (a < b) {
        if (value >= b) return b;
        return value > a ? value : a;
    }
    double v = value < a ? value : a;
    return v < b ? b : v;
}

void Utils::applyToAllChildren(const DisplayObjectContainerPtr& container, const ChildFn& fn) {
    if (!container || !fn) return;
    // A copy, because fn may change the list; it also keeps each child alive while fn runs.
    const std::vector<platform::display::DisplayObjectPtr> children = container->getChildren();
    for (const auto& child : children) {
        // Descendants go before their parent, so fn sees a nested container only after everything
        // inside it. The container first passed in is not given to fn.
        if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) applyToAllChildren(c, fn);
        fn(child);
    }
}

void Utils::removeAllChildren(const DisplayObjectContainerPtr& container) {
    if (!container) return;
    // The whole subtree is collected first and emptied from a flat list: no recursion, so a deep
    // tree cannot exhaust the stack.
    std::vector<DisplayObjectContainerPtr> containers{container};
    // Indexed, and the size read again on each pass, because the body appends to this vector and
    // that can invalidate iterators.
    for (std::size_t i = 0; i < containers.size(); ++i) {
        for (const auto& child : containers[i]->getChildren()) {
            if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
                containers.push_back(std::move(c));
            } else if (auto map = std::dynamic_pointer_cast<platform::display::Tilemap>(child)) {
                // Tiles are not display children, so removeChildren below would leave them in the
                // map.
                map->removeTiles();
            }
        }
    }
    // Parents were collected before their children, so reverse order empties the deepest first:
    // root, A, B is emptied as B, A, root.
    for (auto it = containers.rbegin(); it != containers.rend(); ++it) (*it)->removeChildren();
}

void Utils::saveToSharedObject(SharedObject& store, const std::string& key, const Dynamic& value) {
    // An entry without a stored form would fail this flush and every later one of the store, so
    // it is refused here and the rest of the save goes on.
    try {
        if (!platform::core::Utf8::isValid(key)) throw platform::core::Error("the key is not valid UTF-8");
        // Called only for the error it throws on a value that cannot be stored; the result is not
        // used.
        platform::storage::StoreValue::toStored(value);
    } catch (const platform::core::Error& e) {
        TRACE_CLASS("Utils", "saveToSharedObject: \"" + key + "\" in store \"" + store.name() +
                                 "\" not saved: " + e.what() + "; only null, booleans, numbers, text, lists and maps are saved");
        return;
    }
    store.set(key, value);  // the store keeps a deep copy
}

Dynamic Utils::loadFromSharedObject(const SharedObject& store, const std::string& key) { return store.get(key); }

// The callback gets true once the data is written and false on an error. A result that is neither
// written nor carries an error calls nothing.
void Utils::flushSharedObject(SharedObject& store, const Completion& onComplete) {
    const platform::storage::FlushResult result = store.flush();
    if (result.written) {
        report(onComplete, true);
    } else if (!result.error.empty()) {
        TRACE("Error: Failed to flush save file: " + result.error);
        report(onComplete, false);
    }
}

void Utils::saveMap(const Dynamic& map, const std::string& storeName, const Completion& callback) {
    auto entries = map.getMap();
    // Tested before the store is opened, so a wrong argument never touches storage.
    if (!entries) {
        TRACE_CLASS("Utils", "saveMap: the map to save into \"" + storeName + "\" is " + map.toString() +
                                 ", not a map from text to value; nothing saved");
        return report(callback, false);
    }
    auto store = openStore("saveMap", storeName);
    if (!store) return report(callback, false);
    // Entries are merged: a store holding a=1, b=2 that is given b=5 ends with a=1, b=5. The
    // single flush afterwards covers them all.
    for (const auto& [key, value] : *entries) store->set(key, value);
    flushSharedObject(*store, callback);
}

void Utils::loadMap(const Dynamic& map, const std::string& storeName, const Completion& callback) {
    if (!map.isMap()) {
        TRACE_CLASS("Utils", "loadMap: the map to fill from \"" + storeName + "\" is " + map.toString() +
                                 ", not a map from text to value; nothing loaded");
        return report(callback, false);
    }
    auto store = openStore("loadMap", storeName);
    if (!store) return report(callback, false);
    // Fills the caller's map in place. Stored keys overwrite equal ones and other entries stay; an
    // empty store changes nothing and still reports success.
    for (const auto& key : store->keys()) map.set(key, store->get(key));
    report(callback, true);
}

// Null or any other value that is not a map counts as 0.
int Utils::mapCount(const Dynamic& map) { return map.isMap() ? static_cast<int>(map.size()) : 0; }

void Utils::resetStatics() {
    state() = State{};
    // Reaches beyond this class: the platform's Random is reset along with the state.
    platform::core::Random::reset();
}

}  // namespace com::quorbel::utils

using com::quorbel::utils::Utils;

ORVINT_STATIC_STATE(Utils, "Utils");

namespace {

// A script's completion callback (a function value, or null for none) as the helpers take it.
Utils::Completion completionOf(const platform::core::Dynamic& fn) {
    // Anything but a function gives an empty Completion, which report skips.
    if (!fn.isFunction()) return nullptr;
    // Captures the script function by copy, so the callback does not depend on the argument array
    // still existing.
    return [fn](bool success) { fn(success); };
}

}  // namespace

// Scripts reach the helpers by name ("Utils.contains"); the scratch geometry is the engine's own.
ORVINT_REGISTER_STATICS(Utils, "com.quorbel.utils.Utils") {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // Static because arg returns a reference to it and the lambdas below run after this
    // registration body has finished.
    static const Dynamic none;
    const auto arg = [](DynamicArray& args, std::size_t i) -> const Dynamic& { return i < args.size() ? args[i] : none; };
    // indexOf and contains are overloaded, so the casts pick the Dynamic forms. saveMap and
    // loadMap are registered raw to let scripts leave out trailing arguments: with the map alone,
    // arg yields null for the name and the callback.
    c.staticReadOnly("INTEGER_MAX", &Utils::INTEGER_MAX)
        .staticReadOnly("NUMBER_MAX_VALUE", &Utils::NUMBER_MAX_VALUE)
        .staticMethod("getConfigText", &Utils::getConfigText)
        .staticMethod("indexOf", static_cast<int (*)(const Dynamic&, const Dynamic&)>(&Utils::indexOf))
        .staticMethod("contains", static_cast<bool (*)(const Dynamic&, const Dynamic&)>(&Utils::contains))
        .staticMethod("clamp", &Utils::clamp)
        .staticMethod("mapCount", &Utils::mapCount)
        .staticMethod("removeAllChildren", &Utils::removeAllChildren)
        .rawStaticMethod("saveMap",
                         [arg](DynamicArray& args) {
                             // A null or absent name is passed as an empty string, not as the text
                             // form of null.
                             Utils::saveMap(arg(args, 0), arg(args, 1).isNull() ? "" : arg(args, 1).toString(),
                                            completionOf(arg(args, 2)));
                             return Dynamic();
                         })
        .rawStaticMethod("loadMap",
                         [arg](DynamicArray& args) {
                             Utils::loadMap(arg(args, 0), arg(args, 1).isNull() ? "" : arg(args, 1).toString(),
                                            completionOf(arg(args, 2)));
                             return Dynamic();
                         })
        .staticMethod("resetStatics", &Utils::resetStatics);
}
