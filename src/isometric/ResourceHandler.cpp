#include "isometric/ResourceHandler.h"

#include "isometric/ImageResource.h"
#include "isometric/MetaActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/display/BitmapData.h"

ResourceHandler::State& ResourceHandler::state() {
    static State s;
    return s;
}

void ResourceHandler::resetStatics() { state() = State{}; }

std::shared_ptr<ImageResource> ResourceHandler::getImageResource(const std::string& name) {
    auto& s = state();
    if (name.empty()) {
        if (!s.emptyImage) s.emptyImage = std::make_shared<ImageResource>();
        return s.emptyImage;
    }
    for (const auto& r : s.images) {
        if (r && r->fileName == name) return r;
    }
    return nullptr;
}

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

ORVINT_STATIC_STATE(ResourceHandler, "ResourceHandler");

ORVINT_REGISTER_STATICS(ResourceHandler, "ResourceHandler") {
    auto& s = ResourceHandler::state();
    c.staticField("images", &s.images)
        .staticField("metaActors", &s.metaActors)
        .staticMethod("getImageResource", &ResourceHandler::getImageResource)
        .staticMethod("readImageData", &ResourceHandler::readImageData)
        .staticMethod("getMetaActor", &ResourceHandler::getMetaActor);
}
