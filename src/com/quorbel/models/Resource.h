// The base of everything the game data builds on request: actor types, sprites, backgrounds,
// tilesets, fonts, sounds. The game-data loader caches them by id and by name.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace com::quorbel::models {

class Resource : public platform::core::Object {
public:
    // Name before atlas, as every resource record lists them.
    Resource(int ID, std::string name, int atlasID)
        : ID(ID), atlasID(atlasID), name(std::move(name)), sID(std::to_string(ID) + "," + this->name) {}

    // "<ID>,<name>", as built at construction.
    std::string toString() const override { return sID; }

    // The media a resource keeps while its atlas is active (images, decoded sounds, glyph sets);
    // empty here, so colour and gradient backgrounds have none. `reloadGraphics` gets the frame
    // to reload, -1 for all (after an asset-scale change); here it ignores it and runs the
    // class's own unload, then load.
    virtual void loadGraphics() {}
    virtual void unloadGraphics() {}
    virtual void reloadGraphics(int /*frame*/) {
        unloadGraphics();
        loadGraphics();
    }
    // The game model has an atlas with this resource's atlasID and that atlas is active.
    bool isAtlasActive() const;

    int ID;
    int atlasID;
    std::string name;
    std::string sID;
};

using ResourcePtr = std::shared_ptr<Resource>;

}  // namespace com::quorbel::models
