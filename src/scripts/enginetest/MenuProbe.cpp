/*
 * Drives the "UI Menu Helper" behaviour of the scene purely by messages, building a small menu
 * tree, opening parts of it and tracing what the helper and InterfaceManager report after each
 * step. A delayed call from init starts the whole run in drive, which ends by scheduling the
 * game's exit. Picks come back separately, through the registered _customEvent_Picked method, so
 * their trace lines fall wherever the helper sends that event.
 */
#include "scripts/enginetest/MenuProbe.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

constexpr const char* HELPER = "UI Menu Helper";

// The prefix makes the full message name: block("add_space", {20}) sends "_customBlock_add_space"
// with the one-element array [20].
void block(const std::string& name, DynamicArray args) {
    Script::sayToScene(HELPER, "_customBlock_" + name, Dynamic::array(std::move(args)));
}

void trace(const std::string& line) { platform::core::trace(Dynamic("Menu Probe: " + line)); }

}  // namespace

MenuProbe::MenuProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

void MenuProbe::init() {
    // The timer holds only a weak pointer, so a pending call doesn't keep the probe alive and does
    // nothing once it is gone. shared_from_this needs an owning shared_ptr, which rules out doing
    // this in the constructor.
    std::weak_ptr<MenuProbe> weak = std::static_pointer_cast<MenuProbe>(shared_from_this());
    // After the helper's own Initialize.
    Script::runLater(100, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock()) me->drive();
                         return Dynamic();
                     }));
}

void MenuProbe::traceElements(const std::string& after) {
    const Dynamic elements = Script::getValueForScene(HELPER, "Elements");
    std::string line = after + ":";
    if (const auto list = elements.getArray()) {
        for (const auto& e : *list) {
            const std::string name = e.toString();
            // A name still in the helper's list but unknown to InterfaceManager gets "(gone)",
            // which shows the two out of step.
            line += " " + name + (InterfaceManager::isInterfaceByName(name) ? "" : "(gone)");
        }
    }
    trace(line);
}

void MenuProbe::drive() {
    trace(std::string("bar ") + (InterfaceManager::isInterfaceByName("menu") ? "built" : "missing"));
    block("add_main_option", {Dynamic("File")});
    block("add_space", {Dynamic(20)});
    block("add_main_option", {Dynamic("Tools")});
    // "Recent" goes in under "File" before "Old Map" names it as its parent, giving a path two
    // levels below the bar.
    block("add_submenu_item", {Dynamic("Recent"), Dynamic("File")});
    block("add_menu_item", {Dynamic("Export"), Dynamic("File"), Dynamic("Picked"), Dynamic(NAME)});
    block("add_menu_item", {Dynamic("Old Map"), Dynamic("Recent"), Dynamic("Picked"), Dynamic(NAME)});
    block("add_menu_item", {Dynamic("Graph"), Dynamic("Tools"), Dynamic("Picked"), Dynamic(NAME)});
    std::string registry = "registry:";
    if (const auto list = Script::getValueForScene(HELPER, "Submenu Registry").getArray()) {
        for (const auto& entry : *list) {
            const auto slots = entry.getArray();
            // Guards the reads of slots 0 and 1 below; a malformed entry is left out of the trace.
            if (!slots || slots->size() < 2) continue;
            registry += " " + (*slots)[0].toString() + "/" + (*slots)[1].toString();
        }
    }
    trace(registry);
    std::string shown = "on the bar:";
    for (const char* option : {"File", "Tools"})
        shown += std::string(" ") + option + (InterfaceManager::isInterfaceByName(option) ? "" : "(none)");
    trace(shown);
    traceElements("registered");
    // "Nothing" was never added, so this pass also covers an unknown name.
    for (const char* entry : {"File", "Recent", "Tools", "Nothing"}) {
        block("open_menu_item", {Dynamic(entry)});
        traceElements(std::string("opened ") + entry);
    }
    block("open_menu_item", {Dynamic("Export")});
    Script::sayToScene(HELPER, "_customEvent_CloseAllMenus", Dynamic());
    traceElements("closed all");
    Script::runLater(100, Dynamic::function([](DynamicArray&) {
                         trace("done");
                         Script::exitGame();
                         return Dynamic();
                     }));
}

void MenuProbe::picked(const std::string& what) { trace("picked " + what); }

}  // namespace scripts::enginetest

ORVINT_REGISTER_CLASS(scripts::enginetest::MenuProbe, "scripts.enginetest.MenuProbe", com::quorbel::behavior::SceneScript) {
    using P = scripts::enginetest::MenuProbe;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<P>(0, nullptr); });
    c.rawMethod("_customEvent_Picked", [](P& p, platform::core::DynamicArray& a) {
        // An event sent without arguments still leaves a trace line, and a[0] is not read.
        p.picked(a.empty() ? std::string("(no argument)") : a[0].toString());
        return platform::core::Dynamic();
    });
}
