// The scene behaviour "Map Editor UI Helper": seven blocks that build the editors' dialogs out of
// named interface elements (a framed dialog, text and number inputs, labels, buttons, blank
// panels). It only creates, sizes and renders them; the sender shows, binds, reads and deletes
// them by name. Reached by message only: "_customBlock_<block>" with the arguments as a list.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_715_715_MapEditorUIHelper : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "Map Editor UI Helper";
    // Text input kinds: every character; only "0123456789.-".
    static constexpr std::int32_t KIND_ANY = 0;
    static constexpr std::int32_t KIND_NUMBER = 5;

    Design_715_715_MapEditorUIHelper(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // Arguments as the blocks take them: name, x, y, w, h, title for a dialog; name, parent, x, y,
    // w, h, text for the children (no text for a blank panel). Missing ones read as "" or 0.
    void makeDialog(const platform::core::DynamicArray& args);
    void input(const platform::core::DynamicArray& args, std::int32_t kind);
    void label(const platform::core::DynamicArray& args, std::int32_t vertical);
    void button(const platform::core::DynamicArray& args);
    void blank(const platform::core::DynamicArray& args);

    Dyn _EditorFont2;
    Dyn _EditorFont;
    double _x = 0;
    double _y = 0;
    double _w = 0;
    double _h = 0;
    double _Layer = 6;
};

}  // namespace scripts
