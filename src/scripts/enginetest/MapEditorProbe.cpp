/*
 * Drives the map editor through its facade and the asset registry and traces what comes of it. One
 * update listener calls the step method, which counts the steps and runs the role the mode names:
 * the two one-off roles act on step 1 alone, the two watching roles on each step. The editor role
 * compares what it sees with the text kept from the step before, so that only changes reach the
 * trace. The new-map role leaves its map in the facade for the editor scene it switches to, and
 * the console role reads back the file "Probe.xml".
 */
#include "scripts/enginetest/MapEditorProbe.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/editor/MapSummary.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/light/VLight.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <filesystem>
#include <set>
#include <sstream>

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::io::Files;

namespace {

const std::string MAP_EDITOR_PROBE = "MapEditorProbe: ";
const char* const EDITOR = "Map Editor Behavior";
constexpr std::int32_t EDITOR_SCENE = 27;
// A headless run that never reaches the console ends here, in logic steps of the editor scene.
constexpr int EDITOR_LAST_STEP = 6000;
// Steps the console stands before a headless run ends: the editor's fade-in is over by then.
constexpr int CONSOLE_STEPS = 30;

void say(const std::string& text) { TRACE(MAP_EDITOR_PROBE + text); }

// The last entry of the log is the newest one. An empty log gives the words "no error", so callers
// can join the result into a line without a test of their own.
std::string newestError() {
    const auto errors = OrvintEngine::errors();
    return errors.empty() ? std::string("no error") : errors.back();
}

// Takes a bare file name: "Probe.xml" becomes assets/data/Probe.xml under the game's directory.
std::filesystem::path dataFile(const std::string& file) { return Files::gameDirectory() / "assets/data" / file; }

// Reads the libraries in the order of the index and skips one by its exact name. The round trip
// leaves out "EdAll.xml" so that the map "EdAll" comes from the saved copy it reads afterwards.
void readLibraries(const std::string& leaveOut) {
    for (const auto& library : ResourceHandler::readIndex("orvint.xml")) {
        if (library != leaveOut) ResourceHandler::readAssets(library);
    }
}

// Entries "a" and "b" give "[a, b]". A value that is no array gives "[]", the same as an empty
// list, so a missing attribute does not stop the trace.
std::string listText(const Dynamic& list) {
    std::string out;
    if (const auto a = list.getArray()) {
        for (const auto& e : *a) out += (out.empty() ? "" : ", ") + e.toString();
    }
    return "[" + out + "]";
}

// A shown element a click reaches: its name, box on screen and text.
std::string clickable(const InterfaceElement& e) {
    // The body wins over the title; with neither, the line ends after the box. An element "ok" at
    // 10,20 of 80 by 16 with the body "Yes" gives: ok 10,20 80x16 "Yes".
    std::string text = e.body ? *e.body : e.title ? *e.title : std::string();
    return e.id + " " + std::to_string(e.screenX()) + "," + std::to_string(e.screenY()) + " " + std::to_string(e.width) +
           "x" + std::to_string(e.height) + (text.empty() ? "" : " \"" + text + "\"");
}

}  // namespace

MapEditorProbe::MapEditorProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    // Ties the scene's attribute name "Mode" to the field registered below as "_Mode". The step
    // method compares it by exact text, so with another value the probe does nothing but count its
    // steps.
    nameMap["Mode"] = "_Mode";
}

void MapEditorProbe::init() {
    if (!Script::engine()) return;
    headless = Script::engine()->root->isHeadless();
    // The listener is given a weak pointer, so registering it does not by itself keep the probe
    // alive.
    const std::weak_ptr<MapEditorProbe> weak = std::static_pointer_cast<MapEditorProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &MapEditorProbe::step));
    say("scene " + std::to_string(Script::getCurrentScene()) + " \"" + Script::getCurrentSceneName() + "\", mode " + _Mode);
}

void MapEditorProbe::step() {
    // Counted before the roles run, so the first step is 1; the one-off roles and the console's
    // arrival test for that number.
    ++steps;
    if (_Mode == "new" && steps == 1) newMap();
    if (_Mode == "editor") watchEditor();
    if (_Mode == "console") arrive();
    if (_Mode == "round trip" && steps == 1) roundTrip();
}

// --- scene 260: a new map, as the console's dialogue makes it ---

void MapEditorProbe::newMap() {
    readLibraries("");
    // Cleared once the libraries are read, so the error the last stage line shows was reported
    // after this point and not by the reading.
    OrvintEngine::resetErrors();
    OrvintEngine::closeMap(true);
    // The dialogue's stages: the word "NEW", then the name, the sizes and the tile sizes.
    const bool opened = OrvintEngine::setCurrentMap("NEW");
    say("viver NEW: " + std::string(opened ? "a new map" : "refused") + ", stage " +
        std::to_string(OrvintEngine::mapEditorLoadLevel()));
    OrvintEngine::setMapName("Probe");
    say("name \"Probe\": stage " + std::to_string(OrvintEngine::mapEditorLoadLevel()));
    OrvintEngine::setMapDimensions(12, 20, 3);
    say("12,20,3: stage " + std::to_string(OrvintEngine::mapEditorLoadLevel()));
    OrvintEngine::setTileDimensions(16, 32);
    say("16,32: stage " + std::to_string(OrvintEngine::mapEditorLoadLevel()) + ", map \"" + OrvintEngine::getMapName() +
        "\", " + (OrvintEngine::errorState() ? newestError() : std::string("no error")));
    Script::switchScene(EDITOR_SCENE);
}

// --- scene 27: what the editor shows ---

void MapEditorProbe::watchEditor() {
    // Closed by the quit dialog's Yes: the fade to the console is all that is left.
    if (!MapEditor::state().currentMap) return;
    std::string status;
    const std::int32_t tally = OrvintEngine::mapSectorTally();
    status += tally < 1 ? "no sectors" : "sector " + std::to_string(OrvintEngine::mapSectorNumber()) + " of " + std::to_string(tally);
    status += ", cursor (" + std::to_string(OrvintEngine::mapCursorRow()) + "," + std::to_string(OrvintEngine::mapCursorCol()) +
              "," + std::to_string(OrvintEngine::mapCursorLvl()) + ":" + OrvintEngine::mapCursorSector() + ")";
    const auto& editor = MapEditor::state();
    if (editor.currentMap) status += ", lights " + std::to_string(editor.currentMap->myLights.size());
    if (editor.doHighlight || editor.isHighlighting) {
        status += std::string(", box from (") + std::to_string(editor.start_r) + "," + std::to_string(editor.start_c) + "," +
                  std::to_string(editor.start_l) + ")" + (editor.isHighlighting ? " spanning" : "");
    }
    status += std::string(OrvintEngine::isGridDisplay() ? " grid" : "") + (OrvintEngine::isSectorView() ? " sector-view" : "") +
              (OrvintEngine::isFollowSector() ? " follow" : "");
    const std::string palette = Script::getValueForScene(EDITOR, "_CurrentPalette").toString();
    const std::string tile = Script::getValueForScene(EDITOR, "_CurrentTile").toString();
    status += ", palette \"" + palette + "\" tile \"" + tile + "\"";
    status += ", keys " + std::string(Script::getValueForScene(EDITOR, "_ShortcutsEnabled").asBoolean() ? "on" : "off");
    status += ", open " + listText(Script::getValueForScene(EDITOR, "_OpenUIs"));
    if (OrvintEngine::mapEditorHasAlerts()) status += ", alert \"" + OrvintEngine::mapEditorLastAlert() + "\"";
    // The whole status is one string, so one comparison finds a change in any part of it; a step
    // that changes nothing leaves no line.
    if (status != lastStatus) {
        say("step " + std::to_string(steps) + ": " + status);
        lastStatus = status;
    }
    // Newly shown elements a click reaches, in showing order, once each while they stay shown.
    std::string shown;
    std::vector<std::string> fresh;
    // The active list may hold the same element twice; the set keeps the first and drops the
    // others, so a line is not traced double.
    std::set<const InterfaceElement*> seen;
    for (const auto& e : InterfaceManager::state().activeInterfaceElements) {
        if (!e || !e->can_click || !seen.insert(e.get()).second) continue;
        const std::string line = clickable(*e);
        shown += line + "\n";
        if (lastShown.find(line + "\n") == std::string::npos) fresh.push_back(line);
    }
    for (const auto& line : fresh) say("step " + std::to_string(steps) + ": shows " + line);
    // Replaced on each step, not added to. An element hidden for a step and shown again is
    // therefore traced anew, and so is one whose box moves, say from 10,20 to 10,30, since its
    // position is part of its line.
    lastShown = shown;
    traceSavedFile(OrvintEngine::getMapName() + ".xml");
    // The test is for equality, so the closing line and the exit come once, though the watching
    // goes on until the game ends.
    if (headless && steps == EDITOR_LAST_STEP) {
        say("step " + std::to_string(steps) + ": the editor was never left; the run ends");
        Script::exitGame();
    }
}

// Each new text of the map's file, line by line: what the next start-up reads.
void MapEditorProbe::traceSavedFile(const std::string& file) {
    // ".xml" alone is what an empty map name makes: there is no file to look for yet.
    if (file == ".xml" || !Files::exists(dataFile(file))) return;
    const std::string text = Files::readText(dataFile(file));
    // The file is read again on each step and its text compared, so a save that writes the same
    // text as before is not traced.
    if (text == lastFile) return;
    lastFile = text;
    say("step " + std::to_string(steps) + ": " + file + " written");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) say("  | " + line);
}

// --- scene 6: the way back ---

void MapEditorProbe::arrive() {
    if (steps == 1) {
        say(std::string("arrived; the editor's map is ") + (MapEditor::state().currentMap ? "still open" : "closed") +
            ", " + (OrvintEngine::errorState() ? newestError() : std::string("no error")));
        if (Files::exists(dataFile("Probe.xml"))) {
            // Cleared just before the read, so the number of reports traced below belongs to this
            // file alone.
            IsoErrors::reset();
            ResourceHandler::readAssets("Probe.xml");
            const auto map = ResourceHandler::getMapData("Probe");
            if (!map) {
                say("Probe.xml does not read back: " + newestError());
            } else {
                // A cell counts as painted when the map holds a node for it; a map of 12 x 20 x 3
                // can reach 720.
                int cells = 0;
                for (std::int32_t l = 0; l < map->depth; ++l)
                    for (std::int32_t r = 0; r < map->height; ++r)
                        for (std::int32_t c = 0; c < map->width; ++c) cells += map->nodeAtGrid(r, c, l) ? 1 : 0;
                say("Probe.xml reads back: " + std::to_string(map->height) + " x " + std::to_string(map->width) + " x " +
                    std::to_string(map->depth) + ", " + std::to_string(map->sectors.size()) + " sector(s), " +
                    std::to_string(map->myLights.size()) + " light(s), " + std::to_string(cells) + " painted cell(s), " +
                    std::to_string(IsoErrors::state().errorStrings.size()) + " report(s)");
            }
        }
    }
    if (headless && steps == CONSOLE_STEPS) {
        say("step " + std::to_string(steps) + ": the run ends");
        Script::exitGame();
    }
}

// --- scene 261: EdAll round the writer and the reader ---

void MapEditorProbe::roundTrip() {
    readLibraries("");
    OrvintEngine::resetErrors();
    OrvintEngine::closeMap(true);
    const auto map = ResourceHandler::getMapData("EdAll");
    if (!map || !OrvintEngine::setCurrentMap("EdAll")) {
        say("EdAll not found: " + newestError());
        Script::exitGame();
    }
    say("EdAll read: " + std::to_string(map->sectors.size()) + " sectors, " + std::to_string(map->myLights.size()) +
        " lights, " + std::to_string(map->mapExits.size()) + " exits, " + std::to_string(map->mapSpecials.size()) +
        " specials, " + std::to_string(map->placements.size()) + " placements, " + std::to_string(map->flags.size()) +
        " flags; " + (OrvintEngine::errorState() ? newestError() : std::string("no report")));
    // Taken before the save and kept as text, so it still stands for the first model after the map
    // is closed and the registry restarted.
    const std::string before = MapSummary::text(*map);
    say(std::string("saveMapAs(\"EdAll-1.xml\"): ") + (OrvintEngine::saveMapAs("EdAll-1.xml") ? "saved" : newestError()));
    OrvintEngine::closeMap(true);

    // The registry afresh, as the next start-up: every library but EdAll's own, then the saved copy.
    ResourceHandler::restart();
    // The log is cleared between the restart and the reads, so that "no report" below speaks for
    // the libraries and the saved copy together.
    OrvintEngine::resetErrors();
    readLibraries("EdAll.xml");
    ResourceHandler::readAssets("EdAll-1.xml");
    const auto again = ResourceHandler::getMapData("EdAll");
    if (!again) {
        say("EdAll-1.xml does not read back: " + newestError());
        Script::exitGame();
    }
    say(std::string("EdAll-1.xml read: ") + (OrvintEngine::errorState() ? newestError() : std::string("no report")));
    // An empty result means that the two texts agree; otherwise it tells where the model read back
    // first departs from the one that was saved.
    const std::string difference = MapSummary::firstDifference(MapSummary::text(*again), before);
    say("EdAll round trip: " + (difference.empty() ? std::string("equal") : "differs at " + difference));
    // The second file is written from the model read back. Equal bytes show that one more trip
    // through reader and writer changes nothing in the file.
    OrvintEngine::setCurrentMap("EdAll");
    say(std::string("saveMapAs(\"EdAll-2.xml\"): ") + (OrvintEngine::saveMapAs("EdAll-2.xml") ? "saved" : newestError()));
    const bool same = Files::readText(dataFile("EdAll-1.xml")) == Files::readText(dataFile("EdAll-2.xml"));
    say(std::string("EdAll-2.xml is ") + (same ? "the same bytes as EdAll-1.xml" : "not the bytes of EdAll-1.xml"));

    // Names the writer refuses: nothing is written, the reason is the newest error.
    for (const char* name : {"../escape.xml", "sub/x.xml", "orvint.xml"}) {
        // Cleared for each name, so the reason traced is that name's own and not left over from
        // the one before.
        OrvintEngine::resetErrors();
        const bool saved = OrvintEngine::saveMapAs(name);
        say(std::string("saveMapAs(\"") + name + "\"): " + (saved ? "saved" : "refused, " + newestError()));
    }
    // From assets/data the name "../escape.xml" leads one directory up, to assets/escape.xml, so
    // that is where a stray file would lie.
    say(std::string("outside assets/data: ") +
        (Files::exists(Files::gameDirectory() / "assets/escape.xml") ? "escape.xml written" : "nothing written"));
    OrvintEngine::resetErrors();
    OrvintEngine::closeMap(true);
    if (headless) {
        say("the run ends");
        Script::exitGame();
    }
}

}  // namespace scripts::enginetest

using scripts::enginetest::MapEditorProbe;
ORVINT_REGISTER_CLASS(MapEditorProbe, "scripts.enginetest.MapEditorProbe", com::quorbel::behavior::SceneScript) {
    // Ignores its arguments and passes no engine; the methods reach it through Script::engine(),
    // which is why the set-up tests that for null.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<MapEditorProbe>(0, nullptr); });
    c.field("_Mode", &MapEditorProbe::_Mode);
}
