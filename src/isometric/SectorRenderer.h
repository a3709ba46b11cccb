// The renderer of one sector: its wall faces, ambient and draw stack. This file holds the link to
// the draw stack; the rest comes with the rendering work.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class Sector;
class SectorDrawStack;

class SectorRenderer : public platform::core::Object {
public:
    explicit SectorRenderer(const std::shared_ptr<Sector>& sector = nullptr) : sector(sector) {}

    std::weak_ptr<Sector> sector;
    std::shared_ptr<SectorDrawStack> myDrawStack;
};
