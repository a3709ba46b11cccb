// "Card Behavior": one card actor of the HUD (an item of the inventory or a chest, or a card of
// its actor type alone). It shows itself highlighted while selected, builds its row of action
// buttons through "Inventory Manager" when opened, and draws a page of captions and values that
// its page events fill. Parts: Design_551_551_CardBehavior.cpp (attributes, events, buttons,
// clicks, tools, registration), ...Pages.cpp (the page events and their drawing).
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace com::quorbel::graphics {
class G;
}

namespace scripts {

class Design_551_551_CardBehavior : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;
    static constexpr const char* NAME = "Card Behavior";
    static constexpr std::int32_t STATS_FONT = 1385, STATS_FONT_2 = 1386;

    Design_551_551_CardBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // ---- selection and opening ----
    void _customEvent_Select();
    void _customEvent_Unselect();
    void _customEvent_Activate();
    void _customEvent_Deactivate() { _Active = false; }
    void _customEvent_UpdateStats();
    void openingStep();
    void enterPressed();

    // ---- pages ----
    void _customEvent_generalstats();
    void _customEvent_playerskills();
    void _customEvent_StatsTobren();
    void _customEvent_StatsWeapon() {}
    void _customEvent_StatsShield();
    void _customEvent_StatsLamp();
    double _customBlock_getnumstat(const std::string& name);
    void draw(com::quorbel::graphics::G& g);

    // ---- clicks and tools ----
    void _customEvent_ClickTobren();
    void _customEvent_ClickIcon();
    void _customEvent_ClickBack();
    void _customEvent_ClickTakeAll();
    void _customEvent_tLOD() { tool("ToggleLOD"); }
    void _customEvent_tGraph() { tool("ToggleViewSGraph"); }
    void _customEvent_tExport() { tool("exportSightMap"); }
    void _customEvent_tGenerate() { tool("RegenerateSightMap"); }
    void _customEvent_tReload();

    // ---- attributes ----
    std::string _Caption;
    std::string _ObjectName;
    std::string _TypeName;
    double _Tally = 0;
    std::string _Description;
    std::string _Actions;
    bool _Equipped = false;
    Dyn _ObjectStatsArray;
    bool _HasContents = false;
    Dyn _VObjectData;
    std::string _DisplayName;
    std::string _DisplayType;
    std::string _StatsPage = "generalstats";
    std::string _StatsRetriever;
    Dyn _GenText;
    bool _Selected = false;
    bool _Active = false;
    bool _Ready = false;
    bool _InMotion = false;
    Dyn _ActionsList;
    Dyn _StatsCaptions;
    Dyn _StatsValues;
    Dyn _DescriptionWords;
    double _MinX = 0, _MaxX = 0, _MinY = 0, _MaxY = 0, _MinX2 = 0;
    double _x = 0, _y = 0;
    std::string _m;
    double _pct = 0;
    Dyn _StatsFont;
    Dyn _StatsFont2;
    Dyn _NumbersFont;
    std::string _EffectsLayerName = "FX";
    std::string _ReleaseEvent;
    double _LabelType = 0, _NVar = 0, _min = 0, _sec = 0, _a = 0, _b = 0, _c = 0, _b2 = 0;

private:
    bool enabled() const;
    void sayOwn(const std::string& event);
    // A timer of `ms` bound to the card: the animation `name`, while `onlySelected` holds.
    void animateLater(double ms, const char* name, bool onlySelected);
    // The action filter of the button row: lamps, and what is (not) worn.
    bool skipped(const std::string& action) const;
    void makeButton(const std::string& label, bool select);
    void tool(const char* command);
    void resetPage();
    void addRow(const Dyn& caption, const Dyn& value);
    double widestCaption() const;
};

}  // namespace scripts
