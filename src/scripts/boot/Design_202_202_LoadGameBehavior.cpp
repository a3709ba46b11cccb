// Sections: helpers · construction and init · the message list · start-up queue · start-up events ·
// registration
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;

// --- helpers ---

namespace {

using Self = Design_202_202_LoadGameBehavior;

// The script's callables hold it weakly: the engine's lists must not keep a scene's script alive.
template <class F>
Dynamic boundToConsole(const std::shared_ptr<Self>& self, F fn) {
    std::weak_ptr<Self> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        // The lock also keeps the script alive while fn runs, even if fn makes the scene drop it.
        // Once the script is gone the call does nothing and returns null.
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

std::int64_t wholeMegabytes(double mb) { return platform::core::truncTo<std::int64_t>(mb); }

}  // namespace

// --- construction and init ---

Design_202_202_LoadGameBehavior::Design_202_202_LoadGameBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // Maps display names to field names. Each field on the right is also registered through
    // c.field at the end of the file, so a renamed attribute has to change in both places.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Messages List", "_MessagesList"}, {"n", "_n"},
        {"start", "_start"},                {"Rows", "_Rows"},
        {"Row", "_Row"},                    {"Start Y", "_StartY"},
        {"Start X", "_StartX"},             {"Events List", "_EventsList"},
        {"Event", "_Event"},                {"Libraries", "_Libraries"},
        {"Library", "_Library"},            {"m", "_m"},
        {"Hue", "_Hue"},                    {"Ready", "_Ready"},
        {"Command", "_Command"},            {"Valid Command", "_ValidCommand"},
        {"path", "_path"},                  {"Output", "_Output"},
        {"Closing", "_Closing"},            {"The Font", "_TheFont"},
        {"ind", "_ind"},                    {"maxl", "_maxl"},
        {"Map Count", "_MapCount"},         {"Current Map", "_CurrentMap"},
        {"Error Pause", "_ErrorPause"},     {"The Font 2", "_TheFont2"},
        {"Unrecoverable", "_Unrecoverable"}, {"Enter Behavior", "_EnterBehavior"},
        {"Sub Command", "_SubCommand"},     {"Can Map Edit", "_CanMapEdit"},
        {"No Draw", "_NoDraw"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    _MessagesList = Dynamic::array();
    _EventsList = Dynamic::array({Dynamic("Initialize")});
}

void Design_202_202_LoadGameBehavior::init() {
    _path = "";
    _EnterBehavior = "CommandParser";
    _Hue = 0;
    _MessagesList = Dynamic::array();
    // Seeds the load. Initialize queues ReadMaster, which queues ReadLibrary; that queues itself
    // until the list of libraries is empty and then ProcessMaps, which repeats until no map is
    // left. With three libraries, five steps run before the first ProcessMaps.
    _EventsList = Dynamic::array({Dynamic("Initialize")});

    // shared_from_this needs an owning shared_ptr, which does not exist yet during construction,
    // so the listeners are registered here and not in the constructor.
    auto self = std::static_pointer_cast<Self>(shared_from_this());
    addWhenDrawingListener(nullptr, boundToConsole(self, [](Self& me, DynamicArray& args) {
                               if (!me.enabled()) return;
                               using com::quorbel::graphics::G;
                               auto* g = args.empty() ? nullptr : dynamic_cast<G*>(args[0].getObject().get());
                               // Drawing comes before the queue step, so a line appended by one
                               // step is drawn in the next frame before the following step runs. A
                               // call without a usable graphics object skips only the drawing.
                               if (g) me.draw(*g);
                               // Drawing may have switched away and disabled us (no-draw errors).
                               if (me.enabled()) me.startupStep();
                           }));
    runPeriodically(250, boundToConsole(self, [](Self& me, DynamicArray&) {
                        if (me.enabled()) OrvintEngine::updateramusage();
                    }));
    addAnyKeyPressedListener(boundToConsole(self, [](Self& me, DynamicArray& args) {
        const auto* k =
            args.empty() ? nullptr : dynamic_cast<com::quorbel::Input::KeyEvent*>(args[0].getObject().get());
        if (k) me.keyPressed(k->event.keyCode, k->event.charCode);
    }));
    addKeyStateListener("enter", boundToConsole(self, [](Self& me, DynamicArray& args) {
                            if (!args.empty() && args[0].asBoolean()) me.enterPressed();
                        }));
}

void Design_202_202_LoadGameBehavior::forwardMessage(const std::string&) {}

bool Design_202_202_LoadGameBehavior::enabled() const {
    // A script without a wrapper counts as enabled. The drawing and memory listeners stay
    // registered while the behavior is disabled and ask this on each call.
    const auto behavior = getWrapper();
    return !behavior || behavior->enabled;
}

// --- the message list ---

DynamicArray& Design_202_202_LoadGameBehavior::lines() {
    // The data may have set the list to another kind; the console's lines are always a list.
    if (!_MessagesList.isArray()) _MessagesList = Dynamic::array();
    // The reference points into the array that _MessagesList holds, so don't keep it across a
    // reassignment of that field.
    return *_MessagesList.getArray();
}

std::string Design_202_202_LoadGameBehavior::lastLine() {
    auto& list = lines();
    return list.empty() ? std::string() : list.back().toString();
}

void Design_202_202_LoadGameBehavior::setLastLine(const std::string& text) {
    auto& list = lines();
    if (!list.empty()) list.back() = Dynamic(text);
}

void Design_202_202_LoadGameBehavior::removeLastLine() {
    auto& list = lines();
    if (!list.empty()) list.pop_back();
}

void Design_202_202_LoadGameBehavior::_customBlock_lgb_append(const std::string& text) {
    // text is a std::string, so this compares characters and not pointers. The prompt goes onto
    // the list but stays out of the trace.
    if (text != PROMPT) TRACE(text);
    lines().push_back(Dynamic(text));
}

void Design_202_202_LoadGameBehavior::queue(const std::string& event) {
    // The field is open to other scripts by name and may hold another kind; that value is dropped
    // for a fresh list. New events go to the end and startupStep takes from the front, so they run
    // in the order queued.
    if (!_EventsList.isArray()) _EventsList = Dynamic::array();
    _EventsList.getArray()->push_back(Dynamic(event));
}

void Design_202_202_LoadGameBehavior::sayToSelf(const std::string& event) {
    // The call goes by name through the scene, so "ReadMaster" reaches the method registered as
    // "_customEvent_ReadMaster". A name missing from the EVENTS table has no such method to find.
    Script::sayToScene(NAME, "_customEvent_" + event, Dynamic::array());
}

// --- start-up queue ---

void Design_202_202_LoadGameBehavior::startupStep() {
    // _Ready makes every later call a no-op, so the drawing listener can go on calling this each
    // frame after the load.
    if (Script::isTransitioning() || _Ready) return;
    if (Script::asBoolean(Script::getGameAttribute("Game Initialized"))) {
        // Entered again later in the run: nothing is loaded twice.
        OrvintEngine::jukebox_enableClock();
        // The editor flag is read back from the game attributes because a new script instance
        // starts with _CanMapEdit false and doesn't run ReadLibrary on this path.
        _CanMapEdit = Script::asBoolean(Script::getGameAttribute("did_load_editor"));
        _Ready = true;
        if (OrvintEngine::errorState()) {
            _ErrorPause = true;
        } else {
            // The task runs 100 ms after this call has returned, so it holds the script weakly and
            // does nothing if the scene has been left by then.
            std::weak_ptr<Self> weak = std::static_pointer_cast<Self>(shared_from_this());
            Script::runLater(100, Dynamic::function([weak](DynamicArray&) {
                                 if (auto me = weak.lock()) me->sayToSelf("ResetPrompt");
                                 return Dynamic();
                             }));
        }
        return;
    }
    // Null when the field holds no array; that counts as an empty queue and ends the load.
    const auto events = _EventsList.getArray();
    if (events && !events->empty()) {
        // Copied and removed before it runs, so the handler can queue follow-ups, its own name
        // included, on a list that holds only what is still to do.
        _Event = events->front().toString();
        events->erase(events->begin());
        sayToSelf(_Event);
        if (OrvintEngine::errorState()) {
            _Unrecoverable = true;
            _customBlock_lgb_append("* * *  SYSTEM UNRECOVERABLE CHECK DEFINES  * * *");
            // Also drops any follow-up that the failing event queued. The next step then finds the
            // queue empty, and LoadComplete is left out while the error state lasts.
            if (auto list = _EventsList.getArray()) list->clear();
            for (const auto& text : OrvintEngine::errors()) lines().push_back(Dynamic(text));
        }
        return;
    }
    // An empty queue means the load has ended. The game attribute outlives this script and sends a
    // later entry into the short branch above.
    _Ready = true;
    if (Script::engine()) Script::engine()->gameAttributes.set("Game Initialized", Dynamic(true));
    if (!OrvintEngine::errorState()) sayToSelf("LoadComplete");
}

// --- start-up events ---

void Design_202_202_LoadGameBehavior::_customEvent_Initialize() {
    _customBlock_lgb_append("Orvint Engine 0.9.6 -- 7 2017");
    _customBlock_lgb_append("Initializing...");
    // A test scene opened alone before the console has read the libraries itself: the console's
    // load starts from nothing, as after a reboot, or every library would be refused as read.
    if (!OrvintEngine::listImages().empty()) OrvintEngine::restart();
    OrvintEngine::bootup();
    InterfaceManager::readLibrary("interface.xml");
    queue("ReadMaster");
}

void Design_202_202_LoadGameBehavior::_customEvent_ReadMaster() {
    // Cleared before any library is read; ReadLibrary sets it again when it meets "editor.xml".
    Script::setGameAttribute("did_load_editor", Dynamic(false));
    _customBlock_lgb_append("Reading master resource list...");
    const auto names = OrvintEngine::readIndex("orvint.xml");
    DynamicArray libraries;
    for (const auto& name : names) libraries.emplace_back(name);
    _Libraries = Dynamic::array(std::move(libraries));
    _customBlock_lgb_append(std::to_string(names.size()) + " libraries listed.");
    if (names.empty()) {
        // Nothing to read: the first ReadLibrary would take a name from an absent entry. An index
        // the reader refused has its own report already.
        if (!OrvintEngine::errorState())
            OrvintEngine::userError("IN01", "Master index \"orvint.xml\" lists no library.");
        return;
    }
    queue("ReadLibrary");
    // Counts from 1 for the progress text, and also tells ReadLibrary whether a progress line of
    // its own is there to replace.
    _ind = 1;
    _maxl = static_cast<double>(names.size());
}

void Design_202_202_LoadGameBehavior::_customEvent_ReadLibrary() {
    const auto libraries = _Libraries.getArray();
    if (!libraries || libraries->empty()) return;
    _Library = libraries->front().toString();
    if (_Library == "editor.xml") {
        _CanMapEdit = true;
        Script::setGameAttribute("did_load_editor", Dynamic(true));
    }
    // Erases from the array that _Libraries itself holds, so the field shrinks with each step.
    // LoadComplete reports entries still in it as an error.
    libraries->erase(libraries->begin());
    // The first library leaves the "libraries listed" line standing; each later one replaces its
    // predecessor's line, so "Reading library 2 of 3" takes the place of "Reading library 1 of 3".
    if (_ind > 1) removeLastLine();
    _customBlock_lgb_append("Reading library " + numberToString(_ind) + " of " + numberToString(_maxl) + ": " +
                            _Library);
    // Both readings become whole megabytes before they are subtracted, so the traced figure is
    // coarse: slight growth can show as 0, or as 1 when it crosses a boundary.
    const std::int64_t before = wholeMegabytes(OrvintEngine::rammb());
    OrvintEngine::readAssets(_Library);
    TRACE("RAM Used is " + std::to_string(wholeMegabytes(OrvintEngine::rammb()) - before));
    if (!libraries->empty()) {
        _ind += 1;
        queue("ReadLibrary");
        return;
    }
    removeLastLine();
    _customBlock_lgb_append("All libraries read correctly.");
    // Queuing only appends. The handler runs in a later step, when the map processing has been
    // started and both counters below are set.
    queue("ProcessMaps");
    _CurrentMap = 1;
    OrvintEngine::startMapProcessing();
    _MapCount = OrvintEngine::mapCount();
    _customBlock_lgb_append(numberToString(_MapCount) + " maps loaded");
}

void Design_202_202_LoadGameBehavior::_customEvent_ProcessMaps() {
    // A true result means that no map is left. Nothing more is queued then, so the next step finds
    // the queue empty and finishes the load.
    if (OrvintEngine::processNextMap()) {
        removeLastLine();
        _customBlock_lgb_append("All maps processed successfully.");
        return;
    }
    if (_MapCount > 1) removeLastLine();
    _customBlock_lgb_append("Building map " + numberToString(_CurrentMap) + " of " + numberToString(_MapCount));
    queue("ProcessMaps");
    _CurrentMap += 1;
}

void Design_202_202_LoadGameBehavior::_customEvent_LoadComplete() {
    if (const auto left = _Libraries.getArray(); left && !left->empty()) {
        OrvintEngine::userError("IN00", "Library error check syntax.");
        OrvintEngine::userError("FSTP", "FAST parse error.");
        return;
    }
    _customBlock_lgb_append("Initialization complete.");
    _customBlock_lgb_append("Type 'launch' to run game.");
    _customBlock_lgb_append("Type 'help' to list commands.");
    TRACE("Total of RAM MB by LoadComplete: " + std::to_string(wholeMegabytes(OrvintEngine::rammb())));
    // The prompt has to be the last line appended here, because typing edits the last line of the
    // list.
    sayToSelf("ResetPrompt");
    sayToSelf("AutoExecute");
}

void Design_202_202_LoadGameBehavior::_customEvent_AutoExecute() {
    TRACE("AutoExecute");
    // False by default and not touched by init(), so the automatic launch happens only when the
    // field has been set from elsewhere.
    if (!_NoDraw) return;
    // Event handlers take no arguments, so the command text has to be in place before the handler
    // is called.
    setCommand("launch BEX");
    sayToSelf("launch");
}

void Design_202_202_LoadGameBehavior::_customEvent_ResetPrompt() { _customBlock_lgb_append(PROMPT); }

}  // namespace scripts

// --- registration ---

using scripts::Design_202_202_LoadGameBehavior;

ORVINT_REGISTER_CLASS(Design_202_202_LoadGameBehavior, "scripts.Design_202_202_LoadGameBehavior",
                      com::quorbel::behavior::SceneScript) {
    using L = Design_202_202_LoadGameBehavior;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // Arguments are ignored: the script starts with 0 and a null engine. make_shared provides the
    // owner that shared_from_this in init() relies on.
    c.factory([](DynamicArray&) { return std::make_shared<L>(0, nullptr); });
    c.field("_MessagesList", &L::_MessagesList)
        .field("_n", &L::_n)
        .field("_start", &L::_start)
        .field("_Rows", &L::_Rows)
        .field("_Row", &L::_Row)
        .field("_StartY", &L::_StartY)
        .field("_StartX", &L::_StartX)
        .field("_EventsList", &L::_EventsList)
        .field("_Event", &L::_Event)
        .field("_Libraries", &L::_Libraries)
        .field("_Library", &L::_Library)
        .field("_m", &L::_m)
        .field("_Hue", &L::_Hue)
        .field("_Ready", &L::_Ready)
        .field("_Command", &L::_Command)
        .field("_ValidCommand", &L::_ValidCommand)
        .field("_path", &L::_path)
        .field("_Output", &L::_Output)
        .field("_Closing", &L::_Closing)
        .field("_TheFont", &L::_TheFont)
        .field("_ind", &L::_ind)
        .field("_maxl", &L::_maxl)
        .field("_MapCount", &L::_MapCount)
        .field("_CurrentMap", &L::_CurrentMap)
        .field("_ErrorPause", &L::_ErrorPause)
        .field("_TheFont2", &L::_TheFont2)
        .field("_Unrecoverable", &L::_Unrecoverable)
        .field("_EnterBehavior", &L::_EnterBehavior)
        .field("_SubCommand", &L::_SubCommand)
        .field("_CanMapEdit", &L::_CanMapEdit)
        .field("_NoDraw", &L::_NoDraw);
    // A said or shouted argument that is not a text is taken in its text form.
    c.rawMethod("_customBlock_lgb_append", [](L& l, DynamicArray& a) {
        // A call without arguments appends the text "null" instead of reading a missing entry.
        l._customBlock_lgb_append(a.empty() ? std::string("null") : a[0].toString());
        return Dynamic();
    });
    // The names here must match the strings given to queue() and sayToSelf(), which the compiler
    // cannot check.
    static const std::pair<const char*, void (L::*)()> EVENTS[] = {
        {"Initialize", &L::_customEvent_Initialize},
        {"ReadMaster", &L::_customEvent_ReadMaster},
        {"ReadLibrary", &L::_customEvent_ReadLibrary},
        {"ProcessMaps", &L::_customEvent_ProcessMaps},
        {"LoadComplete", &L::_customEvent_LoadComplete},
        {"AutoExecute", &L::_customEvent_AutoExecute},
        {"ResetPrompt", &L::_customEvent_ResetPrompt},
        {"CommandParser", &L::_customEvent_CommandParser},
        {"help", &L::_customEvent_help},
        {"exit", &L::_customEvent_exit},
        {"reboot", &L::_customEvent_reboot},
        {"resize", &L::_customEvent_resize},
        {"ladder", &L::_customEvent_ladder},
        {"marblestone", &L::_customEvent_marblestone},
        {"launch", &L::_customEvent_launch},
        {"ls", &L::_customEvent_ls},
        {"cd", &L::_customEvent_cd},
        {"errors", &L::_customEvent_errors},
        {"import", &L::_customEvent_import},
        {"view", &L::_customEvent_view},
        {"play", &L::_customEvent_play},
        {"vmap", &L::_customEvent_vmap},
        {"viver", &L::_customEvent_viver},
        {"bake", &L::_customEvent_bake},
        {"vsedit", &L::_customEvent_vsedit},
        {"gtest", &L::_customEvent_gtest},
        {"bresenham", &L::_customEvent_bresenham},
        {"stest", &L::_customEvent_stest},
        {"NewMapParser", &L::_customEvent_NewMapParser},
    };
    for (const auto& [event, fn] : EVENTS) {
        // A plain copy, since C++17 does not let a lambda capture a structured binding by name.
        // Held by value, it stays valid after the loop.
        auto member = fn;
        c.rawMethod(std::string("_customEvent_") + event, [member](L& l, DynamicArray&) {
            (l.*member)();
            return Dynamic();
        });
    }
}
