// "Inventory Button": one action button of an open card. Selected, it shows a highlight actor;
// "enter" runs its action on the card's object (or closes the card for "back"); a click sends the
// action to "Inventory Manager".
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_658_658_InventoryButton : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;
    static constexpr std::int32_t HIGHLIGHT_TYPE = 1493;

    Design_658_658_InventoryButton(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                   com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_Initialize();
    void _customEvent_Select();
    void _customEvent_Unselect();

    void mousePressed();
    void mouseReleased();
    void enterPressed();

    std::string _Action;
    bool _ButtonPressed = false;
    bool _Selected = false;
    Dyn _VObjectData;
    Dyn _HighlightAT;
    Dyn _HAT;

private:
    bool enabled() const;
    void dropHighlight();
};

}  // namespace scripts
