// `Design_712_712_MapEditorBehavior`: building the sector graphs and showing their pictures.
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using IM = InterfaceManager;
using MapEd = Design_712_712_MapEditorBehavior;

void MapEd::_customEvent_AIMapRebuild() {
    if (!OrvintEngine::buildSectorGraph()) _customBlock_makeAlertBox("Could not build sector AI Map");
}

void MapEd::_customEvent_AIMapRebuild2() {
    if (!OrvintEngine::buildInSectorGraph()) _customBlock_makeAlertBox("Could not build In-Sector AI Map");
}

void MapEd::_customEvent_AIMapView() {
    showGraph("sectorGraphIE", OrvintEngine::showSectorGraph(), OrvintEngine::ssgWidth(),
              OrvintEngine::ssgHeight(), "AI Sector Graph", "Could not show AI Map");
}

void MapEd::_customEvent_AIMapView2() {
    const std::string title = "InSector AI Graph--Sector " + std::to_string(OrvintEngine::mapSectorNumber()) + "." +
                              std::to_string(OrvintEngine::mapCursorLvl());
    showGraph("sectorGraphIE2", OrvintEngine::showInSectorGraph(), OrvintEngine::isssgWidth(),
              OrvintEngine::isssgHeight(), title, "Could not show In-Sector AI Map");
}

// A window found (hidden by Escape) keeps its old picture, size and title; Close deletes it.
void MapEd::showGraph(const std::string& name, const std::shared_ptr<platform::display::BitmapData>& picture,
                      double width, double height, const std::string& title, const std::string& failure) {
    _UIEName = name;
    _img = picture ? Dynamic(std::static_pointer_cast<platform::core::Object>(picture)) : Dynamic();
    if (!picture) {
        _customBlock_makeAlertBox(failure);
        return;
    }
    if (!IM::isInterfaceByName(name)) {
        // A small sector's picture is narrower than its title, which the window would cut off (and
        // put the Close button past its left edge): the window is as wide as the wider of the two,
        // the picture at its left.
        const auto f = font();
        const double titleWidth =
            f && f->font ? f->font->getTextWidth(title, f->letterSpacing) / com::quorbel::Engine::state().SCALE : 0;
        _w = std::max(width, std::ceil(titleWidth) + 16);
        _h = height + 20;
        centreBox();
        makeDialogBox(name, title);
        IM::setBackgroundImage(name, picture);
        IM::renderElement(name);
        std::weak_ptr<MapEd> weak = std::static_pointer_cast<MapEd>(shared_from_this());
        block("meui_button", {Dynamic(name + ".CancelButton"), Dynamic(name), Dynamic(_w - 51), Dynamic(_h - 17),
                              Dynamic(48), Dynamic(14), Dynamic("Close")});
        IM::setMouseFunction(name + ".CancelButton", Dynamic::function([weak, name](DynamicArray&) {
                                 if (auto me = weak.lock()) me->closeChoice(name);
                                 return Dynamic();
                             }));
    }
    if (IM::showingInterfaceByName(name)) return;
    openDialog(name);
}

}  // namespace scripts
