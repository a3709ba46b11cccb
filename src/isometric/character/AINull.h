// The brain of a character that does nothing by itself (type brain name "none"): every operation
// of the brain interface is empty, so callers treat such a mobile as any other. Made by
// `Mobile.initBrain`.
#pragma once

#include "isometric/character/AIHandler.h"

class AINull : public AIHandler {
public:
    using AIHandler::AIHandler;

    void do_thought(std::shared_ptr<AITask>) override {}
    std::string progIdentifier() override { return "nullbrain"; }
    void messageIn(std::shared_ptr<Mobile>, std::string) override {}
    void messageOut(std::shared_ptr<Mobile>) override {}
    void thoughtHandler(std::shared_ptr<AITask>) override {}
    void contemplate(std::shared_ptr<AITask>, std::shared_ptr<AITask>, const platform::core::Dynamic&,
                     const platform::core::Dynamic&, const platform::core::Dynamic&,
                     const platform::core::Dynamic&) override {}
    void hear(std::string, double, platform::core::Dynamic) override {}
    void initialize() override {}

    void standardInternal() {}
    void standardExternal() {}
};
