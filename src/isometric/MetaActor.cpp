#include "isometric/MetaActor.h"

#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

void MetaActor::addNode(std::string behaviorName, std::string attributeName, std::string tag, Dynamic value) {
    nodes.push_back({std::move(behaviorName), std::move(attributeName), std::move(tag), std::move(value)});
}

Dynamic MetaActor::toNodeVector() const {
    platform::core::DynamicArray out;
    out.reserve(nodes.size());
    for (const auto& n : nodes) out.push_back(Dynamic::array({n.behaviorName, n.attributeName, n.tag, n.value}));
    return Dynamic::array(std::move(out));
}

ORVINT_REGISTER_CLASS(MetaActor, "MetaActor", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &MetaActor::name)
        .method("addNode", &MetaActor::addNode)
        .method("toNodeVector", &MetaActor::toNodeVector);
}
