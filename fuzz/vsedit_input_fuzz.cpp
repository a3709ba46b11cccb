// libFuzzer target for the sound-library editor as a person drives it: the bytes type into its
// coefficient fields (any text, the typed reading cut at its leading number), click Update on
// tracks that exist and that do not, release the mouse anywhere, open and close the dialogs and
// Save under typed names into a scratch game directory. After the run the library is read back:
// the last export that was not refused holds "echo-3" with the coefficients the editor had when it
// was written, and every refusal was a VE report. Nothing may crash, hang, trip a sanitizer or
// write beside the data folder. Kept inputs live in tests/data/fuzz/vsedit_input/.
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"
#include "scripts/editor/Design_715_715_MapEditorUIHelper.h"
#include "scripts/editor/Design_732_732_VSoundEditorBehavior.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using IM = InterfaceManager;
using Editor = scripts::Design_732_732_VSoundEditorBehavior;

namespace {

const char* const LIB = R"(<library>
	<asset type="sound" name="beep">
		<track coeff="1,0,0,0,0,0" filename="beep"></track>
	</asset>
	<asset type="sound" name="echo-3">
		<track coeff="1,-0.6,0,0.4,-0.1,0" filename="echo-a"></track>
		<track coeff="0.3,0.2,0,0.6,-0.15,0" filename="echo-b"></track>
		<track coeff="0,0,0,0.1,0.2,0" filename="echo-c"></track>
	</asset>
</library>)";
const char* const LETTERS[] = {"a", "b", "c", "d", "e", "f"};
const char* const EVENTS[] = {"Export", "Quit", "MakeLabel", "MakeGraphs", "MakeMenu"};
// What a person may type: the number field's characters and a few it refuses.
constexpr char TYPED[] = "0123456789.-e+ x";
// What the save field takes (kind 6), and names the facade must refuse.
constexpr char NAME_CHARS[] = "abXY09._-";
const char* const NAMES[] = {"", ".", "..", "sounds.xml", "out.xml", "-", "a..b"};
constexpr std::size_t STEPS = 48;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

std::string typed(Bytes& in, const char* chars, std::size_t count) {
    std::string out;
    const std::size_t n = in.next() % 12;
    for (std::size_t i = 0; i < n; ++i) out += chars[in.next() % count];
    return out;
}

void clickOn(const std::string& name) {
    const auto e = IM::getInterfaceByName(name);
    if (!e || !e->on_click.isFunction()) return;
    IM::state().last_ie_clicked = name;
    DynamicArray none;
    e->on_click.call(none);
}

std::filesystem::path scratch() {
    static const auto dir = std::filesystem::temp_directory_path() / ("vsedit_input-" + std::to_string(::getpid()));
    return dir;
}

using Coefficients = std::array<double, 18>;

Coefficients current() {
    Coefficients out{};
    for (std::int32_t t = 0; t < 3; ++t)
        for (std::size_t l = 0; l < 6; ++l) out[t * 6 + l] = OrvintEngine::vsedit_getCoefficient(LETTERS[l], t);
    return out;
}

// The last export that went through: its name and what the editor held then.
struct Written {
    std::string name;
    Coefficients values{};
};

void step(Bytes& in, Written& last, com::quorbel::Engine& engine, Editor& editor) {
    const std::uint8_t op = in.next();
    const std::uint8_t which = in.next();
    const std::string track = "graph" + std::to_string(which % 4);
    switch (op % 7) {
    case 0: IM::updateTIFStart(track + "c" + LETTERS[(which >> 2) % 6], typed(in, TYPED, sizeof TYPED - 1)); return;
    case 1: clickOn(track + "cbtn"); return;
    case 2: {
        // A release anywhere on the screen and a little beyond it.
        const double x = static_cast<double>(which) * 1.25 - 8;
        const double y = static_cast<double>(in.next()) * 1.75 - 8;
        editor.clickToPlay(x, y);
        return;
    }
    case 3: {
        const std::string name =
            which % 2 ? typed(in, NAME_CHARS, sizeof NAME_CHARS - 1) : std::string(NAMES[(which >> 1) % std::size(NAMES)]);
        com::quorbel::behavior::Script::sayToScene("VSound Editor Behavior", "_customEvent_Export", Dynamic());
        IM::updateTIFStart("SaveDialog.TIF1", name);
        const std::size_t before = OrvintEngine::errors().size();
        const Coefficients held = current();
        clickOn("SaveDialog.SaveButton");
        const auto errors = OrvintEngine::errors();
        if (errors.size() > before) {
            if (errors.back().rfind("VE", 0) != 0) std::abort();
        } else {
            last = {name, held};
        }
        OrvintEngine::resetErrors();
        return;
    }
    case 4:
        com::quorbel::behavior::Script::sayToScene("VSound Editor Behavior",
                                                   std::string("_customEvent_") + EVENTS[which % std::size(EVENTS)],
                                                   Dynamic());
        return;
    case 5: clickOn(which % 3 == 0 ? "No Button" : which % 3 == 1 ? "SaveDialog.CancelButton" : "Menu"); return;
    default: engine.update(10); return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    std::filesystem::remove_all(scratch());
    std::filesystem::create_directories(scratch() / "assets/data");
    platform::io::Files::writeText(scratch() / "assets/data/sounds.xml", LIB);
    platform::io::Files::setGameDirectory(scratch());
    Written last;
    {
        testsupport::BareEngine bare;
        com::quorbel::Engine::state().screenWidth = 480;
        com::quorbel::Engine::state().screenHeight = 432;
        ResourceHandler::readAssets("sounds.xml");
        VJukebox::initialize();
        OrvintEngine::setCurrentSound("echo-3");
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        std::vector<com::quorbel::behavior::BehaviorPtr> behaviours;
        for (const auto& [name, cls] :
             {std::pair{"Map Editor UI Helper", "scripts.Design_715_715_MapEditorUIHelper"},
              std::pair{"VSound Editor Behavior", "scripts.Design_732_732_VSoundEditorBehavior"}}) {
            using com::quorbel::behavior::Behavior;
            auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name, cls, true, false,
                                                Behavior::Attributes{}, "scene", false);
            bare.engine->behaviors->add(b);
            b->initScript(true);
            if (auto kit = std::dynamic_pointer_cast<scripts::Design_715_715_MapEditorUIHelper>(b->script))
                kit->_Layer = -1;
            if (auto script = std::dynamic_pointer_cast<com::quorbel::behavior::Script>(b->script)) {
                script->init();
                script->scriptInit = true;
            }
            behaviours.push_back(b);
        }
        bare.engine->update(10);
        bare.engine->update(10);
        auto editor = std::dynamic_pointer_cast<Editor>(behaviours.back()->script);
        if (!editor) std::abort();
        Bytes in{data, size};
        try {
            for (std::size_t i = 0; i < STEPS && !in.empty(); ++i) step(in, last, *bare.engine, *editor);
        } catch (const platform::core::Error&) {
        }
        IM::clearElements();
    }
    // Only the data folder was written to.
    for (const auto& entry : std::filesystem::directory_iterator(scratch()))
        if (entry.path().filename() != "assets") std::abort();
    if (!last.name.empty()) {
        ResourceHandler::restart();
        ResourceHandler::readAssets(last.name);
        const auto sound = ResourceHandler::getSound("echo-3");
        if (!sound || sound->a.size() != 3) std::abort();
        const std::vector<double>* lists[] = {&sound->a, &sound->b, &sound->c, &sound->d, &sound->e, &sound->f};
        for (std::size_t t = 0; t < 3; ++t)
            for (std::size_t l = 0; l < 6; ++l)
                if (Dynamic((*lists[l])[t]).toString() != Dynamic(last.values[t * 6 + l]).toString()) std::abort();
        if (!ResourceHandler::getSound("beep")) std::abort();
    }
    DrawStack::resetErrors();
    platform::core::StaticStates::resetAll();
    std::filesystem::remove_all(scratch());
    return 0;
}
