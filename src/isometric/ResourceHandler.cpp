/*
 * Keeps the registries of images, meta-actors, object types and tile planes, and finds entries by
 * comparing names from the front. Only images are created on demand; the other lookups return null
 * for an unknown name. All of them share one static state, which is also registered for access by
 * name.
 */
#include "isometric/ResourceHandler.h"

#include "isometric/ImageResource.h"
#include "isometric/MetaActor.h"
#include "isometric/TilePlane.h"
#include "isometric/VObjectData.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/display/BitmapData.h"

ResourceHandler::State& ResourceHandler::state() {
    static State s;
    return s;
}

// Empties the registries in place, so the registered field addresses still hold. An asset lives on
// while someone else shares it.
void ResourceHandler::resetStatics() { state() = State{}; }

std::shared_ptr<ImageResource> ResourceHandler::getImageResource(const std::string& name) {
    auto& s = state();
    if (name.empty()) {
        if (!s.nullImage) {
            s.nullImage = std::make_shared<ImageResource>();
            s.images.push_back(s.nullImage);
        }
        return s.nullImage;
    }
    // Null entries are skipped, and the first of two equal names wins.
    for (const auto& r : s.images) {
        if (r && r->fileName == name) return r;
    }
    return nullptr;
}

// The resource is registered even when its image is null, so a failed read is not repeated: the
// first call for a missing file adds an entry, and the second finds that entry and returns its
// null image. An empty name always ends at the placeholder and never makes a new resource here.
std::shared_ptr<platform::display::BitmapData> ResourceHandler::readImageData(const std::string& name) {
    if (auto r = getImageResource(name)) return r->image;
    auto r = std::make_shared<ImageResource>(name);
    state().images.push_back(r);
    return r->image;
}

std::shared_ptr<MetaActor> ResourceHandler::getMetaActor(const std::string& name) {
    for (const auto& m : state().metaActors) {
        if (m && m->name == name) return m;
    }
    return nullptr;
}

std::shared_ptr<VObjectData> ResourceHandler::getObject(const std::string& name) {
    for (const auto& o : state().objects) {
        if (o && o->name == name) return o;
    }
    return nullptr;
}

std::shared_ptr<TilePlane> ResourceHandler::getTilePlane(const std::string& name) {
    for (const auto& p : state().tileplanes) {
        if (p && p->name == name) return p;
    }
    return nullptr;
}

ORVINT_STATIC_STATE(ResourceHandler, "ResourceHandler");

ORVINT_REGISTER_STATICS(ResourceHandler, "ResourceHandler") {
    // Binds to the live vectors, so later additions show through the registered fields.
    auto& s = ResourceHandler::state();
    c.staticField("images", &s.images)
        .staticField("metaActors", &s.metaActors)
        .staticField("objects", &s.objects)
        .staticField("tileplanes", &s.tileplanes)
        .staticField("nullImage", &s.nullImage)
        .staticMethod("getImageResource", &ResourceHandler::getImageResource)
        .staticMethod("readImageData", &ResourceHandler::readImageData)
        .staticMethod("getMetaActor", &ResourceHandler::getMetaActor)
        .staticMethod("getObject", &ResourceHandler::getObject)
        .staticMethod("getTilePlane", &ResourceHandler::getTilePlane);
}
