// The palette generator: on a palette block's own actor. Shortly after the block starts it hands
// the block's actor type to the "Palette Behavior" of the block's image actor.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_156_156_PaletteGenerator : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* PALETTE = "Palette Behavior";

    Design_156_156_PaletteGenerator(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                    com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void handOver();
};

}  // namespace scripts
