// libFuzzer target for interface libraries: the input is written as a library file of a scratch
// game directory and read as the boot console reads one; every entry it yields configures a
// top-level element and a child of it (directly and by its id), which are then rendered, shown
// and hidden, and the library is read a second time over the first. Elements start with a block
// font so their texts are laid out and drawn. Nothing may crash, hang, leak or trip a sanitizer.
// Kept inputs live in tests/data/fuzz/ui_library/.
#include "../tests/support/EngineTestSupport.h"
#include "../tests/support/TempDir.h"
#include "UiFuzzKit.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "isometric/ui/InterfaceManager.h"
#include "isometric/ui/InterfaceReader.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::filesystem::path& gameDirectory() {
    static const testsupport::TempDir dir("orvint-uifuzz");
    static const bool made = (platform::io::Files::createDirectories(dir.path / "assets/data"), true);
    (void)made;
    return dir.path;
}

void exercise(const InterfaceElementPtr& e, const InterfaceElementPtr& child) {
    uifuzz::boundSides(*e);
    uifuzz::boundSides(*child);
    InterfaceManager::renderElement(child->id);
    InterfaceManager::renderElement(e->id);
    InterfaceManager::showElement(e->id, true);
    e->setMouseHover(true);
    e->setMouseDown(true);
    InterfaceManager::hideElement(e->id, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bad input traces; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using M = InterfaceManager;
    platform::core::StaticStates::resetAll();
    platform::io::Files::setGameDirectory(gameDirectory());
    platform::io::Files::writeBytes(gameDirectory() / "assets/data/f.xml", {data, size});
    {
        com::quorbel::models::GameModel::makeEmpty();
        testsupport::BareEngine bare;
        auto& engine = com::quorbel::Engine::state();
        engine.screenWidth = 480;
        engine.screenHeight = 432;
        engine.SCALE = 1;
        const auto font = uifuzz::blockFont();

        M::readLibrary("f.xml");
        const auto entries = InterfaceReader::state().library;
        // Bounded so a library of thousands of entries tests breadth, not patience.
        const std::size_t n = std::min<std::size_t>(entries.size(), 64);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string name = "e" + std::to_string(i);
            auto e = M::createInterfaceElementWithName(3, 4, name, -1, M::TYPEID_NORMAL);
            auto child = M::createChildInterfaceElementWithName(1, 2, name + "c", name, M::TYPEID_NORMAL);
            for (const auto& x : {e, child}) {
                x->title = "Title";
                x->body = "a body of words to wrap";
                x->title_font = font;
                x->body_font = font;
            }
            InterfaceReader::configureUI(e, entries[i]);
            InterfaceReader::configureUI(child, entries[i]);
            exercise(e, child);
            if (const char* id = entries[i].node.attribute("id").value(); *id) {
                M::configureFromName(child->id, id);
                exercise(e, child);
            }
        }
        M::readLibrary("f.xml");
        M::clearLibrary();
        M::clearElements();
    }
    platform::core::StaticStates::resetAll();
    return 0;
}
