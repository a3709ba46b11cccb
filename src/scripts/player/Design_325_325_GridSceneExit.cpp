/*
 * Takes the player out of the current room and into the next one. There are two ways in: a
 * registered exit tile, taken by the Enter key or by the tile itself, and _customBlock_do_exit3,
 * which looks up the player's cell in the parsed exit list. Both need _Ready, hold _Closing while
 * they work, and store the entrance and "Current Scene" as game attributes before calling
 * leaveSoon. After a short delay that shouts the reload event, which lets other scripts save and
 * then changes the world or reloads the scene. A refused exit must clear _Closing again, or no
 * later exit could start.
 */
#include "scripts/player/Design_325_325_GridSceneExit.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "scripts/player/RoomChange.h"

#include <cmath>

namespace scripts {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// A number as the scripts read one; no number at all is 0.
double exitNumber(const Dynamic& v) {
    const double d = Script::asNumber(v);
    return std::isnan(d) ? 0 : d;
}

double exitGameNumber(const char* name) { return exitNumber(Script::getGameAttribute(name)); }

// Null stands for a missing actor, a value of another type and a dead actor alike, so callers need
// a single test.
ActorPtr exitLiveActor(const Dynamic& v) {
    auto a = v.getObjectAs<com::quorbel::models::Actor>();
    return a && a->isAlive() ? a : nullptr;
}

// Field `i` of an exit record: a missing field is "".
std::string exitField(const Dynamic& record, std::size_t i) {
    const auto list = record.getArray();
    if (!list || i >= list->size()) return {};
    return (*list)[i].toString();
}

// Record fields are kept as text by exitSplit, so the number is read from the text on each call.
double exitNumberField(const Dynamic& record, std::size_t i) { return exitNumber(Dynamic(exitField(record, i))); }

// Empty pieces are kept because fields are found by position: "8,3,,Cave" still has "Cave" at
// index 3. A text with n separators gives n + 1 pieces, so the list always holds at least one,
// even for an empty text.
Dynamic exitSplit(const std::string& text, char at) {
    auto out = Dynamic::array();
    auto& list = *out.getArray();
    std::size_t from = 0;
    for (;;) {
        const auto to = text.find(at, from);
        list.push_back(Dynamic(text.substr(from, to == std::string::npos ? std::string::npos : to - from)));
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return out;
}

void exitSound(const char* block, std::int32_t sound, const Dynamic* extra = nullptr) {
    const auto s = Script::getSound(sound);
    // A sound that is not found still takes the first place as an empty value, so the extra
    // argument always stays second.
    DynamicArray args{s ? Dynamic(s) : Dynamic()};
    if (extra) args.push_back(*extra);
    Script::sayToScene("Jukebox", block, Dynamic::array(std::move(args)));
}

}  // namespace

Design_325_325_GridSceneExit::Design_325_325_GridSceneExit(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // Each name on the right is also registered as a field or property at the end of the file, and
    // the two lists have to agree.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"North Exit", "NorthExit"},
        {"East Exit", "EastExit"},
        {"South Exit", "SouthExit"},
        {"West Exit", "WestExit"},
        {"North Door Number", "NorthDoorNumber"},
        {"East Door Number", "EastDoorNumber"},
        {"South Door Number", "SouthDoorNumber"},
        {"West Door Number", "WestDoorNumber"},
        {"North Exit Offset", "NorthExitOffset"},
        {"East Exit Offset", "EastExitOffset"},
        {"South Exit Offset", "SouthExitOffset"},
        {"West Exit Offset", "WestExitOffset"},
        {"Exit Data String", "ExitDataString"},
        {"Ready", "_Ready"},
        {"Closing", "_Closing"},
        {"dir", "_dir"},
        {"Registered Exit", "_RegisteredExit"},
        {"Enter", "_Enter"},
        {"Enter Temp", "_EnterTemp"},
        {"Player", "_Player"},
        {"Exits", "_Exits"},
        {"Exit Data", "_ExitData"},
        {"ETemp", "_ETemp"},
        {"Scene Exit", "_SceneExit"},
        {"XY Offset", "_XYOffset"},
        {"Z Offset", "_ZOffset"},
        {"Exit Found", "_ExitFound"},
    };
    for (const auto& [display, name] : NAMES) nameMap[display] = name;
}

// No wrapper counts as enabled, the same rule as in the exit tile's touched.
bool Design_325_325_GridSceneExit::enabled() const {
    const auto w = getWrapper();
    return !w || w->enabled;
}

void Design_325_325_GridSceneExit::init() {
    _Exits = Dynamic::array();
    // The three callbacks below share this weak pointer, so neither the listeners nor the pending
    // timer keep the script alive.
    std::weak_ptr<Design_325_325_GridSceneExit> weak =
        std::static_pointer_cast<Design_325_325_GridSceneExit>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->step();
                               return Dynamic();
                           }));
    // Until this timer fires, _Ready is not set by this script and _customBlock_doExit and
    // _customBlock_do_exit3 refuse to leave. The exit list is parsed at the same moment, so it is
    // filled by the time a lookup is allowed.
    runLater(READY_DELAY, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->becomeReady();
                 return Dynamic();
             }));
    addKeyStateListener("enter", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            // Only a call whose first argument is true counts, so the other key
                            // state change does not try the exit.
                            if (me && !args.empty() && args[0].asBoolean()) me->enterPressed();
                            return Dynamic();
                        }));
}

void Design_325_325_GridSceneExit::forwardMessage(const std::string&) {}

void Design_325_325_GridSceneExit::step() {
    if (!enabled()) return;
    // The flag passes through two stages so that it lasts one step whatever the order of touch and
    // key. A touch sets _EnterTemp, the next step makes _Enter true, and the step after that makes
    // it false again unless a new touch came in between.
    _Enter = _EnterTemp;
    _EnterTemp = false;
}

void Design_325_325_GridSceneExit::becomeReady() {
    if (!enabled()) return;
    _Ready = true;
    parseExits();
}

void Design_325_325_GridSceneExit::parseExits() {
    // The text holds records split by '|' and fields split by ','. From the reads in
    // _customBlock_do_exit3 the fields are direction, cell, level, room, XY offset and Z offset.
    // "8,3,0,Cave,0,0|6,2,1,Attic,1,-1" gives two records, the first a north exit at column 3 on
    // level 0.
    _ETemp = exitSplit(ExitDataString, '|');
    _Exits = Dynamic::array();
    for (const auto& piece : *_ETemp.getArray()) {
        // exitSplit makes a new list each time, so giving _ExitData its next value does not change
        // the records already stored in _Exits.
        _ExitData = exitSplit(piece.toString(), ',');
        _Exits.getArray()->push_back(_ExitData);
    }
}

// Serves as the setter of the numeric properties registered below, one instance per member. A
// value that does not read as a number is stored as 0, so a door number can be compared without a
// NaN test.
template <double Design_325_325_GridSceneExit::*Field>
void Design_325_325_GridSceneExit::setNumber(const Dynamic& value) {
    this->*Field = exitNumber(value);
}

void Design_325_325_GridSceneExit::enterPressed() {
    if (!enabled() || !_Enter) return;
    // The tile may have died since it was registered, so it is checked again before use.
    if (exitLiveActor(_RegisteredExit)) _customBlock_doExit(_RegisteredExit);
}

// The newest tile replaces the one before and stays stored after the touch ends, which is why
// enterPressed also needs _Enter.
void Design_325_325_GridSceneExit::_customBlock_gse_register(const Dynamic& tile) { _RegisteredExit = tile; }

void Design_325_325_GridSceneExit::_customBlock_doExit(const Dynamic& tile) {
    const auto actor = exitLiveActor(tile);
    if (!actor) {
        TRACE("Grid Scene Exit.doExit: no live exit tile");
        return;
    }
    TRACE("Exit from tile");
    if (!_Ready) return;
    TRACE("Ready");
    if (_Closing) return;
    TRACE("Not closing");
    // Set before any further work so that a second call is turned away. The two refusals below, an
    // unknown direction and a locked door, clear it again; a successful exit leaves it set.
    _Closing = true;
    // The side is read from the tile's own behaviour by name. A missing number becomes 0, which
    // matches no side and ends in the refusal below.
    _dir = exitNumber(actor->getValue("Exit Tile Behavior", "_Direction"));
    double door = 0;
    // Points at one of this script's own room names, and null means that no side matched.
    const std::string* room = nullptr;
    // The entrance moves 16 pixels further in when a door opens: the axis and its sign.
    const char* along = nullptr;
    double by = 0;
    if (_dir == 8) {
        door = NorthDoorNumber, room = &NorthExit, along = "Entrance Y", by = -16;
    } else if (_dir == 6) {
        door = EastDoorNumber, room = &EastExit, along = "Entrance X", by = 16;
    } else if (_dir == 2) {
        door = SouthDoorNumber, room = &SouthExit, along = "Entrance Y", by = 16;
    } else if (_dir == 4) {
        door = WestDoorNumber, room = &WestExit, along = "Entrance X", by = -16;
    }
    if (!room) {
        _Closing = false;
        return;
    }
    // Door 0 is a plain side: it needs no key and keeps the recorded entrance, velocities and
    // player state as they are.
    if (door != 0) {
        static const char* const KEYS[] = {"Has Key 1", "Has Key 2", "Has Key 3"};
        const bool keyed = door == 1 || door == 2 || door == 3;
        // keyed is tested first, so KEYS is indexed only for doors 1 to 3: door 2 reads KEYS[1],
        // "Has Key 2". Any other nonzero number, such as 4 or 1.5, is always locked.
        if (!keyed || !Script::getGameAttribute(KEYS[int(door) - 1]).asBoolean()) {
            _Closing = false;
            Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage",
                               Dynamic::array({Dynamic("The door is locked.")}));
            const Dynamic once(1);
            exitSound("_customBlock_play_sfx2", LOCKED_SOUND, &once);
            return;
        }
        exitSound("_customBlock_jb2_playsfx", OPEN_SOUND);
        // This builds on the value the tile recorded when touched, so the touch must come first.
        // In a room 384 high a north exit recorded Y = 372, and the door moves it to 356.
        Script::setGameAttribute(along, Dynamic(exitGameNumber(along) + by));
        // Behind a door the player starts at rest, so the speed recorded at the touch is dropped
        // and the saved state is set to "idle".
        for (const char* v : {"Entrance xVel", "Entrance yVel", "Entrance zVel"}) Script::setGameAttribute(v, Dynamic(0));
        Script::setGameAttribute("Player State", Dynamic("idle"));
    }
    leaveFor(*room);
}

void Design_325_325_GridSceneExit::leaveFor(const std::string& room) {
    // _customEvent_ExitReload reads this attribute to find the room, so it must be written before
    // the delayed exit fires.
    Script::setGameAttribute("Current Scene", Dynamic(room));
    _Ready = false;
    TRACE("========  Saving Entrance X to " + Script::getGameAttribute("Entrance X").toString());
    leaveSoon();
}

void Design_325_325_GridSceneExit::_customBlock_do_exit3(const Dynamic& direction, const Dynamic&, const Dynamic&) {
    _Player = Script::getValueForScene("HUD Behavior", "_Player");
    const auto player = exitLiveActor(_Player);
    if (!player) return;
    Script::setGameAttribute("Entrance xVel", Dynamic(OrvintEngine::gridActorVelocity(0, player)));
    Script::setGameAttribute("Entrance yVel", Dynamic(OrvintEngine::gridActorVelocity(1, player)));
    Script::setGameAttribute("Entrance zVel", Dynamic(OrvintEngine::gridActorVelocity(2, player)));
    if (!_Ready || _Closing) return;
    // The velocities above are stored even when the exit is refused, but the entrance position and
    // the room are written only after a record matches.
    _ExitFound = false;
    _Closing = true;
    _dir = exitNumber(direction);
    // A player that is a VActor only has its owner drawn where it stands on screen once the world
    // steps: its cell and strip point come from the VActor's own grid point.
    const auto va = OrvintEngine::isIsometric(player) ? nullptr : std::dynamic_pointer_cast<VActor>(player->orvintData);
    const double gz = va ? va->gz : OrvintEngine::gridActorPosition(2, player);
    // A VActor supplies all three coordinates from its own grid point. Mixing them with the
    // owner's could give a cell the player is not in.
    const double column = OrvintEngine::columnAtGridX(va ? va->gx : OrvintEngine::gridActorPosition(0, player));
    const double row = OrvintEngine::rowAtGridY(va ? va->gy : OrvintEngine::gridActorPosition(1, player));
    const double level = OrvintEngine::levelAtGridZ(gz);
    if (const auto list = _Exits.getArray()) {
        for (const auto& record : *list) {
            _ExitData = record;
            // A record must match both the side and the level before its cell is looked at.
            if (exitNumberField(record, 0) != _dir || exitNumberField(record, 2) != level) continue;
            const double cell = exitNumberField(record, 1);
            // North and south edges run along the columns, so their cell is a column; east and
            // west edges run along the rows, so theirs is a row. A player leaving north from
            // column 3 on level 0 matches a record starting "8,3,0", and the first match wins.
            const bool across = _dir == 2 || _dir == 8;
            const bool along = _dir == 4 || _dir == 6;
            if ((across && cell == column) || (along && cell == row)) {
                _ExitFound = true;
                _SceneExit = exitField(record, 3);
                _XYOffset = exitNumberField(record, 4);
                _ZOffset = exitNumberField(record, 5);
                break;
            }
        }
    }
    // Without this release the first step over an edge that has no exit would block every later
    // one.
    if (!_ExitFound) {
        _Closing = false;
        return;
    }
    const double tile = OrvintEngine::getTileDimension(0), width = OrvintEngine::getDimension(0);
    // The VActor's x is measured within its level, while the entrance X counts across levels lying
    // side by side, so width * level is added.
    const double x = va ? va->gx + width * level : player->getX(true);
    const double y = va ? va->gy : player->getY(true);
    double ex = 0, ey = 0;
    if (_dir == 8 || _dir == 2) {
        // The XY offset counts tiles along the edge and the Z offset counts levels, each a full
        // width in x. With tiles of 16, a width of 384 and offsets 2 and 1, an x of 100 becomes
        // 100 + 32 + 384 = 516.
        ex = x + tile * _XYOffset + width * _ZOffset;
        ey = _dir == 8 ? FAR_EDGE : 12;
    } else {
        // East enters 12 in from the left edge of the target level: from level 1 with a Z offset
        // of -1 that is 384 + 12 - 384 = 12 for a width of 384.
        ex = _dir == 6 ? level * width + 12 + width * _ZOffset : FAR_EDGE;
        ey = y + tile * _XYOffset;
    }
    Script::setGameAttribute("Entrance X", Dynamic(ex));
    Script::setGameAttribute("Entrance Y", Dynamic(ey));
    // The height moves by as many tile heights as the levels changed, which keeps it in step with
    // the level used for the entrance X.
    Script::setGameAttribute("Entrance Z", Dynamic(gz + OrvintEngine::getTileDimension(2) * _ZOffset));
    Script::setGameAttribute("Current Scene", Dynamic(_SceneExit));
    _Ready = false;
    leaveSoon();
}

void Design_325_325_GridSceneExit::leaveSoon() {
    // She is still in the room for these 30 ms, and a blow there can end her. Her death then
    // stands: its own reload, 2 s on, loads her from the save, and leaving now would drop it and
    // carry her into the next room a life fewer with no hit points.
    runLater(EXIT_DELAY, Dynamic::function([](DynamicArray&) {
                 const auto player = Script::getValueForScene("HUD Behavior", "_Player")
                                         .getObjectAs<com::quorbel::models::Actor>();
                 if (player && !player->isAlive()) {
                     TRACE("Grid Scene Exit: the player died; no exit");
                     return Dynamic();
                 }
                 // The event is sent by name, so _customEvent_ExitReload has to stay registered
                 // under exactly this name.
                 Script::shoutToScene("_customEvent_ExitReload", Dynamic::array());
                 return Dynamic();
             }));
}

void Design_325_325_GridSceneExit::_customEvent_PrepExitReload() {
    TRACE("PrepExitReload");
    Script::sayToScene("HUD Behavior", "_customEvent_SaveCards", Dynamic::array());
}

void Design_325_325_GridSceneExit::_customEvent_ExitReload() {
    TRACE("ExitReload");
    // Sent before the room changes, so that scripts of the old room can still save; this script's
    // own handler asks the HUD to save the cards.
    Script::shoutToScene("_customEvent_PrepExitReload", Dynamic::array());
    // Another registered map: the world changes to it (a reload alone would build this map again).
    const Dynamic room = Script::getGameAttribute("Current Scene");
    // A true result means the room change has been taken over, and reloading as well would be a
    // second change. A value that is no string, or a room that enterRoom turns down, falls through
    // to the reload.
    if (room.isString() && RoomChange::enterRoom(room.getString())) return;
    Script::reloadCurrentScene(nullptr, Script::createCrossfadeTransition(CROSSFADE));
}

}  // namespace scripts

using scripts::Design_325_325_GridSceneExit;

ORVINT_REGISTER_CLASS(Design_325_325_GridSceneExit, "scripts.Design_325_325_GridSceneExit",
                      com::quorbel::behavior::SceneScript) {
    using G = Design_325_325_GridSceneExit;
    // The factory ignores its arguments, so an instance starts from its member defaults and gets
    // its room names, door numbers and exit text through the names registered below.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<G>(0, nullptr); });
    // Room names are plain fields, while door numbers and exit offsets are properties whose values
    // pass through setNumber. The exit tile and the event calls use these names as text, so a
    // rename here breaks them without a compile error.
    c.field("NorthExit", &G::NorthExit)
        .field("EastExit", &G::EastExit)
        .field("SouthExit", &G::SouthExit)
        .field("WestExit", &G::WestExit)
        .property("NorthDoorNumber", &G::NorthDoorNumber, &G::setNumber<&G::NorthDoorNumber>)
        .property("EastDoorNumber", &G::EastDoorNumber, &G::setNumber<&G::EastDoorNumber>)
        .property("SouthDoorNumber", &G::SouthDoorNumber, &G::setNumber<&G::SouthDoorNumber>)
        .property("WestDoorNumber", &G::WestDoorNumber, &G::setNumber<&G::WestDoorNumber>)
        .property("NorthExitOffset", &G::NorthExitOffset, &G::setNumber<&G::NorthExitOffset>)
        .property("EastExitOffset", &G::EastExitOffset, &G::setNumber<&G::EastExitOffset>)
        .property("SouthExitOffset", &G::SouthExitOffset, &G::setNumber<&G::SouthExitOffset>)
        .property("WestExitOffset", &G::WestExitOffset, &G::setNumber<&G::WestExitOffset>)
        .field("ExitDataString", &G::ExitDataString)
        .field("_Ready", &G::_Ready)
        .field("_Closing", &G::_Closing)
        .field("_dir", &G::_dir)
        .field("_RegisteredExit", &G::_RegisteredExit)
        .field("_Enter", &G::_Enter)
        .field("_EnterTemp", &G::_EnterTemp)
        .field("_Player", &G::_Player)
        .field("_Exits", &G::_Exits)
        .field("_ExitData", &G::_ExitData)
        .field("_ETemp", &G::_ETemp)
        .field("_SceneExit", &G::_SceneExit)
        .field("_XYOffset", &G::_XYOffset)
        .field("_ZOffset", &G::_ZOffset)
        .field("_ExitFound", &G::_ExitFound)
        .method("_customBlock_gse_register", &G::_customBlock_gse_register)
        .method("_customBlock_doExit", &G::_customBlock_doExit)
        .method("_customBlock_do_exit3", &G::_customBlock_do_exit3)
        .method("_customEvent_PrepExitReload", &G::_customEvent_PrepExitReload)
        .method("_customEvent_ExitReload", &G::_customEvent_ExitReload);
}
