#include "scripts/viewers/Design_558_558_DebugBehavior.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/IsoFields.h"
#include "isometric/ui/ColorConvert.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Debug = Design_558_558_DebugBehavior;

namespace {

void hudMessage(const std::string& text) {
    Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage", Dynamic::array({Dynamic(text)}));
}

// The groups of the level-of-detail test, in the order they are walked.
constexpr std::int32_t LOD_GROUPS[] = {9, 8, 6};

}  // namespace

Debug::Design_558_558_DebugBehavior(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Iso Actors", "_IsoActors"},       {"Iso Floors", "_IsoFloors"},         {"Iso Walls", "_IsoWalls"},
        {"Image Actors", "_ImageActors"},   {"Cursor Row", "_CursorRow"},         {"Cursor Column", "_CursorColumn"},
        {"Cursor Level", "_CursorLevel"},   {"Draw Sight Graph", "_DrawSightGraph"}, {"Draw Points", "_DrawPoints"},
        {"Draw Point", "_DrawPoint"},       {"r", "_r"},                          {"c", "_c"},
        {"l", "_l"},                        {"sx", "_sx"},                        {"sy", "_sy"},
        {"LOD Test", "_LODTest"},           {"edata", "_edata"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
    _DrawPoints = Dynamic::array();
    _DrawPoint = Dynamic::array();
}

void Debug::init() {
    std::weak_ptr<Debug> weak = std::static_pointer_cast<Debug>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g) me->draw(*g);
                               return Dynamic();
                           }));
    addKeyStateListener("1", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            if (me && !args.empty() && args[0].asBoolean()) me->onePressed();
                            return Dynamic();
                        }));
}

bool Debug::enabled() const {
    const auto behavior = getWrapper();
    return !behavior || behavior->enabled;
}

void Debug::draw(com::quorbel::graphics::G& g) {
    if (!enabled()) return;
    g.translateToScreen();
    if (com::quorbel::Data::exists()) g.setFont(Script::getFont(FONT));
    if (Script::asBoolean(Script::getGameAttribute("Lab Mode"))) {
        using platform::core::numberToString;
        g.drawString("(" + numberToString(_CursorRow) + "," + numberToString(_CursorColumn) + "," +
                         numberToString(_CursorLevel) + ")",
                     3, 3);
    }
    if (!_DrawSightGraph) return;
    g.strokeSize = 2;
    const auto points = _DrawPoints.getArray();
    if (!points) return;
    for (const Dynamic& p : *points) {
        const auto v = p.getArray();
        if (!v || v->size() < 5) continue;
        g.alpha = 0.4;
        const auto colour = ColorConvert::getColorHSL((*v)[2].asNumber(), (*v)[3].asNumber(), (*v)[4].asNumber());
        g.strokeColor = colour;
        g.fillColor = colour;
        g.fillCircle((*v)[0].asNumber(), (*v)[1].asNumber(), 2);
        g.alpha = 1;
    }
}

void Debug::onePressed() {
    if (!enabled() || !Script::isKeyDown("Command")) return;
    TRACE("1");
    OrvintEngine::printStuff();
}

void Debug::_customEvent_ToggleViewSGraph() {
    TRACE("ToggleViewSGraph");
    _DrawSightGraph = !_DrawSightGraph;
    hudMessage(std::string("Draw Sight Graph bit is now ") + (_DrawSightGraph ? "true" : "false"));
    Script::sayToScene(NAME, "_customEvent_UpdateViewSGraph", Dynamic::array());
}

void Debug::_customEvent_ToggleLOD() {
    TRACE("ToggleLOD");
    _LODTest = !_LODTest;
    hudMessage(std::string("LOD Test bit is now ") + (_LODTest ? "true" : "false"));
    if (!_LODTest && Script::engine()) {
        for (const std::int32_t id : LOD_GROUPS) {
            const auto group = Script::getActorGroup(id);
            if (!group) continue;
            const std::vector<com::quorbel::ActorPtr> members = group->list;
            for (const auto& a : members) {
                if (a && !a->dead && !a->recycled) OrvintEngine::setVisibility(a, true);
            }
        }
    }
    Script::sayToScene(NAME, "_customEvent_UpdateViewSGraph", Dynamic::array());
}

void Debug::_customEvent_UpdateViewSGraph() {
    // The cursor, the level-of-detail pass and the sight graph come with the editor kit.
    isometric_fields::notBuiltYet("Debug Behavior.UpdateViewSGraph");
}

void Debug::_customEvent_exportSightMap() {
    hudMessage("Wait...");
    std::weak_ptr<Debug> weak = std::static_pointer_cast<Debug>(shared_from_this());
    runLater(100, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) {
                     DynamicArray values;
                     for (const auto v : OrvintEngine::exportSightMap()) values.emplace_back(v);
                     me->_edata = Dynamic::array(std::move(values)).toString();
                 }
                 return Dynamic();
             }));
}

void Debug::_customEvent_RegenerateSightMap() {
    hudMessage("Wait...");
    runLater(100, Dynamic::function([](DynamicArray&) {
                 Script::sayToScene("Load Meta Scene", "_customEvent_RegenerateSightMap", Dynamic::array());
                 return Dynamic();
             }));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_558_558_DebugBehavior, "scripts.Design_558_558_DebugBehavior",
                      com::quorbel::behavior::SceneScript) {
    using D = scripts::Design_558_558_DebugBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<D>(0, nullptr); });
    c.field("_IsoActors", &D::_IsoActors)
        .field("_IsoFloors", &D::_IsoFloors)
        .field("_IsoWalls", &D::_IsoWalls)
        .field("_ImageActors", &D::_ImageActors)
        .field("_CursorRow", &D::_CursorRow)
        .field("_CursorColumn", &D::_CursorColumn)
        .field("_CursorLevel", &D::_CursorLevel)
        .field("_DrawSightGraph", &D::_DrawSightGraph)
        .field("_DrawPoints", &D::_DrawPoints)
        .field("_DrawPoint", &D::_DrawPoint)
        .field("_r", &D::_r)
        .field("_c", &D::_c)
        .field("_l", &D::_l)
        .field("_sx", &D::_sx)
        .field("_sy", &D::_sy)
        .field("_LODTest", &D::_LODTest)
        .field("_edata", &D::_edata);
    c.method("_customEvent_ToggleViewSGraph", &D::_customEvent_ToggleViewSGraph)
        .method("_customEvent_ToggleLOD", &D::_customEvent_ToggleLOD)
        .method("_customEvent_UpdateViewSGraph", &D::_customEvent_UpdateViewSGraph)
        .method("_customEvent_exportSightMap", &D::_customEvent_exportSightMap)
        .method("_customEvent_RegenerateSightMap", &D::_customEvent_RegenerateSightMap);
}
