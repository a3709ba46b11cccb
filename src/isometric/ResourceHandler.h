// The asset loader of the isometric engine: static registries of the game's assets by name. This
// file holds the image resources, the tile planes and the meta-actor lookup; the readers of the
// asset family come with the asset-loading work.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class BitmapData;
}
class ImageResource;
class MetaActor;
class TilePlane;
class VObjectData;

class ResourceHandler {
public:
    struct State {
        std::vector<std::shared_ptr<ImageResource>> images;
        std::vector<std::shared_ptr<MetaActor>> metaActors;
        std::vector<std::shared_ptr<VObjectData>> objects;
        std::vector<std::shared_ptr<TilePlane>> tileplanes;
        // The one placeholder resource (no file, no image); registered when first asked for.
        std::shared_ptr<ImageResource> nullImage;
    };
    static State& state();
    static void resetStatics();

    // The registered resource of that file name (linear search); null when none is. A null
    // (empty) name gives the shared placeholder `nullImage`, made and registered on the first such
    // call, so the registry holds one placeholder at most.
    static std::shared_ptr<ImageResource> getImageResource(const std::string& name);
    // The image of the registered resource; otherwise a resource is made (reading the file),
    // registered, and its image returned: null when the file is missing or unreadable.
    static std::shared_ptr<platform::display::BitmapData> readImageData(const std::string& name);
    static std::shared_ptr<MetaActor> getMetaActor(const std::string& name);
    // The first registered object type, or tile plane, of that name, or null; report nothing.
    static std::shared_ptr<VObjectData> getObject(const std::string& name);
    static std::shared_ptr<TilePlane> getTilePlane(const std::string& name);
};
