// The scene behaviour "HUD Behavior": the game scene's on-screen layer and the keeper of the
// player's vital numbers. Scripts reach it only by name: its events ("_customEvent_" + name), its
// blocks ("_customBlock_" + name) and its attributes by field name.
//
// Parts: Design_319_319_HUDBehavior.cpp (attributes, start-up, show and hide, "pause" and
// "escape", messages, damage and healing, refresh events, the one-second timer, registration),
// ...Inventory.cpp (the inventory screen and its cards), ...Keys.cpp (the inventory keys and the
// action queue), ...Drawing.cpp (the drawing listener).
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::graphics {
class G;
}
namespace com::quorbel::models {
class Actor;
}

namespace scripts {

class Design_319_319_HUDBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;

    static constexpr const char* NAME = "HUD Behavior";
    // Game-data ids the HUD uses as constants.
    static constexpr std::int32_t HP_BAR_TYPE = 1228, MV_BAR_TYPE = 1245, A2_ICON_TYPE = 1439;
    static constexpr std::int32_t TAB_FRAME_TYPE = 1489;
    static constexpr std::int32_t MAIN_FONT = 1385, AUX_FONT = 1386;
    static constexpr std::int32_t PLAYER_GROUP = 0, UI_GROUP = 12, HUD_GROUP = 16;
    static constexpr std::int32_t GAME_OVER_SCENE = 9;
    static constexpr std::int32_t DARKENING = 0x111E25;
    // Saved cards re-made at one start-up at most; the rest of a damaged list is dropped.
    static constexpr std::size_t MAX_SAVED_CARDS = 256;

    Design_319_319_HUDBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // ---- start-up, showing and hiding ----
    void _customEvent_Initialize();
    void _customEvent_InitializeHUD();
    void _customEvent_ShowHUD();
    void _customEvent_HideHUD();

    // ---- messages and the near object ----
    void _customBlock_hud_setmessage(const std::string& text);
    void _customBlock_hud_msg2(const std::string& text);
    void _customEvent_PromptHandler();

    // ---- damage, healing, move points, death ----
    void _customBlock_hud_dmgplayer(double amount);
    void _customBlock_hud_healplayer(double amount);
    void _customEvent_HPHeal();
    void _customBlock_hud_reducemv(double amount);
    void _customEvent_KillPlayer();

    // ---- refresh events and the timer ----
    void _customEvent_UpdateHPBar();
    void _customEvent_UpdateMVBar();
    void _customEvent_UpdateA2Icon();
    void _customEvent_UpdateLightIcon();
    void timerTick();

    // ---- the inventory screen ----
    void _customBlock_hud_createcard(const Dyn& record, double x, double y);
    void _customEvent_OpenInventory();
    void _customEvent_CloseInventory();
    void _customEvent_InventoryToggle();
    void _customEvent_MakeAllCards();
    void _customEvent_RefreshCards();
    void _customEvent_DeleteAllCards();
    void _customEvent_KillInventory();
    void _customEvent_NextCard();
    void _customEvent_PreviousCard();
    void _customEvent_InventorySelect();
    void _customEvent_ShowCard();
    void _customEvent_CloseCard();
    void _customEvent_SaveCards();

    // ---- keys and the action queue ----
    void _customBlock_hud_add_action(const Dyn& actor);
    void pausePressed();
    void escapePressed();
    void enterPressed();
    void inventoryPressed();
    void upDownPressed(bool down);
    void leftRightPressed(bool right);
    void actionTask();

    // ---- drawing ----
    void draw(com::quorbel::graphics::G& g);

    // One logic step: "Enter Temp" seen in "Enter" for one step.
    void step();

    // ---- attributes, in the order of registration ----
    Dyn _Player;
    std::string RoomName;
    double _Timer = 0;
    std::string _msg;
    Dyn _HPBar;
    double _DisplayHP = 0;
    double _rdmg = 0;
    double _n = 0;
    bool _Invincible = false;
    bool _Enter = false;
    bool _EnterTemp = false;
    bool _PlayerDead = false;
    double _PDx = 0;
    double _PDy = 0;
    Dyn _PDi;
    Dyn _CardData;
    Dyn _Inventory;
    double _x = 0;
    double _y = 0;
    Dyn _Card;
    bool _StarTileEnter = false;
    bool _InventoryShowing = false;
    Dyn _ActionTriggerQueue;
    Dyn _IconList;
    double _SelectedCardIndex = 0;
    double _CardsWidth = 0;
    double _CardsHeight = 0;
    bool _CardSelected = false;
    Dyn _HPBarType;
    std::string _PromptString;
    bool _ClearPromptString = false;
    Dyn _MessageData;
    Dyn _Messages;
    Dyn _MVBarType;
    double _HPBarX = 3;
    double _HPBarY = 3;
    double _MVBarX = 26;
    double _MVBarY = 18;
    Dyn _MVBar;
    double _MVRefreshRate = 0;
    std::string _UILayerName = "UI";
    Dyn _MainFont;
    Dyn _AuxFont;
    Dyn _ItemData;
    double _A2IconX = -1;
    double _A2IconY = 2;
    Dyn _A2IconType;
    Dyn _A2Icon;
    std::string _A2IconObjectType = "weapon";
    Dyn _LightMeterIconType;
    Dyn _LightMeterIcon;
    double _LightIconX = 0;
    double _LightIconY = 0;
    std::string _InventoryType;
    Dyn _InventoryTypes;
    double _InventoryTypeSelected = 0;
    Dyn _InventorySelector;
    double _ExpansionWidth = 0;
    std::string _t;
    double _CardsinRow = 0;
    bool _MainInventory = false;
    bool _CF = false;
    Dyn _VisibleIconList;

private:
    bool enabled() const;
    // Says an event of this behaviour to the scene by name, as every other script does.
    static void sayEvent(const std::string& event);
    // The HUD actor of `type` at (x, y) on layer 1; a negative x counts from the right edge. A
    // live actor of that type already in `slot` is kept (a second start-up makes no second set).
    void placeHudActor(Dyn& slot, const Dyn& type, double x, double y);
    void refreshBar(const Dyn& bar);
    void playSound(std::int32_t id);
    // Writes "HP" or "MV" and the player character's own value in the same step: the bars read
    // the character, the saves and scripts the attribute.
    void setHP(const Dyn& value);
    void setMV(const Dyn& value);
    void makeSavedCards();
    // One trace line with a message the player is shown.
    static void traceShown(const std::string& text);
    // The start-up task has run. Until then the room is still being built and the screens have
    // nothing to show (no tabs, no cards): "enter", "escape" and "inventory" open none, or the
    // pause a screen makes would hold the start-up itself until the screen was closed.
    bool startedOnce = false;
    // A screen (the inventory, a card) may open now: the HUD has started and no scene transition
    // runs, under which the engine takes no pause.
    bool screenMayOpen() const;
};

}  // namespace scripts
