// The engine's general helpers: list searches by the scripting world's equality, clamping, walks
// over display trees, the save-store helpers, the configuration files' reader, and the shared
// scratch geometry (`rect`, `point`, `point2`, `zero`) that grids, pixel masks and actors hold by
// reference. Static only; main thread.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/storage/SharedObject.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace com::quorbel::utils {

class Utils {
public:
    // The scratch objects live at fixed addresses for the whole run: users keep references to
    // them, so a reset overwrites them in place and never replaces them.
    struct State {
        platform::geom::Rectangle rect;
        platform::geom::Point point;
        platform::geom::Point point2;
        // (0, 0); nobody writes it.
        platform::geom::Point zero;
    };
    static State& state();

    static constexpr int INTEGER_MAX = 100000000;
    static constexpr double NUMBER_MAX_VALUE = 1.79769313486231e308;
    // The system's own degree and radian factors (pi taken as 3.1415926535897).
    static constexpr double RAD = 0.01745329251994278;
    static constexpr double DEG = 57.29577951308402;
    // A 64-bit sum cut to 32 bits, saturating: for values scripts and content may push past the
    // range (timers, text widths, points and gold).
    static constexpr std::int32_t saturate(std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    }

    using Completion = std::function<void(bool success)>;
    using ChildFn = std::function<void(const platform::display::DisplayObjectPtr& child)>;

    // The whole file at `path` (relative to the game directory) as UTF-8 text; empty text when it
    // is missing or unreadable, or when the path would leave the game directory (traced).
    static std::string getConfigText(const std::string& path);

    // Index of the first element equal to `value` by Dynamic's value equality (objects by
    // identity, bound methods by function and object); -1 when absent or when `list` is not an
    // array.
    static int indexOf(const platform::core::Dynamic& list, const platform::core::Dynamic& value);
    static int indexOf(const platform::core::ArrayPtr& list, const platform::core::Dynamic& value);
    // Whether an element equals `value` (same equality, scanned from the last element); false for
    // a null, empty or non-array list.
    static bool contains(const platform::core::Dynamic& list, const platform::core::Dynamic& value);
    static bool contains(const platform::core::ArrayPtr& list, const platform::core::Dynamic& value);

    // `value` limited to the range between the bounds, which may come in either order.
    static double clamp(double value, double a, double b);

    // For each child in index order: a child container first has `fn` applied to its own
    // children, then `fn(child)`. Walks a copy of each child list, so `fn` may add, remove or move
    // display objects; a child it removes is still visited once.
    static void applyToAllChildren(const platform::display::DisplayObjectContainerPtr& container, const ChildFn& fn);
    // Removes every child, first emptying child containers and tilemaps, all the way down.
    static void removeAllChildren(const platform::display::DisplayObjectContainerPtr& container);

    // A deep copy of `value`, made now, under `key` in the store's entries (nothing is written).
    // A value the store cannot keep (an object, a function, a list inside itself, text that is not
    // UTF-8) or a key that is not UTF-8 is refused with one trace naming the key; the entry stays.
    static void saveToSharedObject(platform::storage::SharedObject& store, const std::string& key,
                                   const platform::core::Dynamic& value);
    // A deep copy of the entry under `key`; null when there is none.
    static platform::core::Dynamic loadFromSharedObject(const platform::storage::SharedObject& store,
                                                        const std::string& key);
    // Writes the store; onComplete(true) when written, onComplete(false) after the trace
    // "Error: Failed to flush save file: <error>" when the write failed; nothing when it was not
    // written without an error. Runs the callback before returning; an empty onComplete is skipped.
    static void flushSharedObject(platform::storage::SharedObject& store, const Completion& onComplete);

    // Every entry of the string map `map` into the named store, then a flush as flushSharedObject.
    // A store name the storage refuses is traced and reported to the callback as false.
    static void saveMap(const platform::core::Dynamic& map, const std::string& storeName, const Completion& callback);
    // Every entry of the named store into the string map `map` (an absent store opens empty),
    // then callback(true). A refused store name, or a `map` that is not a string map, copies
    // nothing, is traced and reports false.
    static void loadMap(const platform::core::Dynamic& map, const std::string& storeName, const Completion& callback);
    // The number of keys of a string map; 0 for anything else.
    static int mapCount(const platform::core::Dynamic& map);

    // The scratch geometry back to zero in place, and the random source back to its seed.
    static void resetStatics();
};

}  // namespace com::quorbel::utils
