// "Palette Behavior": on a palette block's image actor. A press on the image selects the block in
// the block editor: its actor type, the image and its command word go to "Editor Behavior".
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_155_155_PaletteBehavior : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* NAME = "Palette Behavior";
    static constexpr const char* EDITOR = "Editor Behavior";

    Design_155_155_PaletteBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                   com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void select();

    com::quorbel::ActorTypePtr _BaseType;
    std::string _Special;
};

}  // namespace scripts
