/*
 * Gives each table row a scene behaviour of its own and runs it from that row. Registration
 * happens during static initialisation, one class per row. When a scene starts, init finds the row
 * by scene number and attaches one shared trigger to the inputs it lists; when the trigger fires,
 * guardedSwitch looks the row up again and asks for the target scene.
 */
#include "scripts/flow/SceneEventSheet.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistration.h"
#include "scripts/flow/SceneEvents.h"
#include "scripts/flow/SceneSheetRow.h"

#include <iterator>
#include <string>
#include <utility>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// The first matching row wins. The pointer leads into the constant table, so it stays valid and
// nobody has to free it.
const SceneSheetRow* sceneSheetRow(std::int32_t scene) {
    for (const auto& row : SCENE_SHEETS)
        if (row.scene == scene) return &row;
    return nullptr;
}

SceneEventSheet::SceneEventSheet(std::int32_t scene) : SceneScript(0, nullptr), scene(scene) {}

void SceneEventSheet::init() {
    const SceneSheetRow* row = sceneSheetRow(scene);
    if (!row) return;
    // A trigger holds its sheet, weakly: the engine's lists must not keep the scene's sheet alive.
    std::weak_ptr<SceneEventSheet> weak = std::static_pointer_cast<SceneEventSheet>(shared_from_this());
    const Dynamic trigger = Dynamic::function([weak](DynamicArray&) {
        if (auto me = weak.lock()) me->guardedSwitch();
        return Dynamic();
    });
    // Scene 9, "mkt", gets a mouse listener, a key listener and a 1000 ms timer, all sharing one
    // trigger; scene 3, "", ends the loop at once.
    for (const char* t = row->triggers; *t; ++t) {
        switch (*t) {
            case 'm': addMousePressedListener(trigger); break;
            case 'k': addAnyKeyPressedListener(trigger); break;
            case 't': runLater(row->timeoutMs, trigger); break;
            default: break;
        }
    }
}

void SceneEventSheet::forwardMessage(const std::string&) {}

std::string SceneEventSheet::toString() const { return "SceneEvents_" + std::to_string(scene); }

void SceneEventSheet::guardedSwitch() {
    auto b = getWrapper();
    const SceneSheetRow* row = sceneSheetRow(scene);
    // Checked when the trigger fires, not in init, so a sheet disabled in the meantime does not
    // switch.
    if (!b || !b->enabled || !row) return;
    Script::switchSceneIfPresent(row->target, nullptr, Script::createCrossfadeTransition(row->crossfade));
}

namespace {

template <std::int32_t Id>
void describeSheet(platform::core::ClassBuilder<SceneEvents<Id>>& c) {
    c.factory([](DynamicArray&) { return std::make_shared<SceneEvents<Id>>(0, nullptr); });
}

template <std::int32_t Id>
void registerSheet() {
    // A function-local static makes one registration per Id, which lives until the program ends.
    static const platform::core::ClassRegistration<SceneEvents<Id>, com::quorbel::behavior::SceneScript> registration(
        ("scripts.SceneEvents_" + std::to_string(Id)).c_str(), &describeSheet<Id>);
}

// The scene numbers become template arguments, so the table has to stay constexpr.
template <std::size_t... I>
bool registerSheets(std::index_sequence<I...>) {
    (registerSheet<SCENE_SHEETS[I].scene>(), ...);
    // The result only gives the constant below an initialiser, which is what makes the
    // registrations run at start-up.
    return true;
}

// One class per row of SCENE_SHEETS.
[[maybe_unused]] const bool registered = registerSheets(std::make_index_sequence<std::size(SCENE_SHEETS)>{});

}  // namespace

}  // namespace scripts
