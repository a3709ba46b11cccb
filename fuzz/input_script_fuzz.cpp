// libFuzzer target for the --input script (platform::app::InputScript) as start-up reads it: the
// bytes as the file's text, parsed with the configuration's key names, then every event pushed
// into SDL's queue frame by frame and handed to the input translator as the loop's pump would.
// A line it cannot read is refused with an Error naming the line; what it reads keeps its frames
// in order and its text one character an event. Never a crash, a hang or a sanitizer report.
// Kept inputs live in tests/data/fuzz/input_script/.
#include "com/quorbel/Key.h"
#include "platform/app/InputScript.h"
#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/input/InputTranslator.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The keymap the pushed keys are read through comes with the video subsystem.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::app::InputScript;
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    try {
        script = InputScript::parse(text, "input.txt", &com::quorbel::Key::keyFromName);
    } catch (const platform::core::Error& e) {
        if (std::string(e.what()).rfind("input.txt:", 0) != 0) std::abort();
        return 0;
    }
    int last = 0;
    for (const auto& e : script.events()) {
        if (e.frame < last) std::abort();
        last = e.frame;
        if (e.kind == InputScript::Event::Kind::Text) {
            std::size_t pos = 0;
            if (!platform::core::Utf8::decodeAt(e.text, pos) || pos != e.text.size()) std::abort();
        }
    }
    platform::events::EventDispatcher stage;
    platform::input::InputTranslator translator;
    translator.setTarget(&stage);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Frame by frame, as the loop pumps; only the frames that have events, so a far frame is no
    // long loop.
    for (const auto& e : script.events()) {
        script.pushUpTo(e.frame);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) translator.handle(ev);
        translator.flush();
    }
    return 0;
}
