// One one-way weighted edge of a generic graph (`GenGraph`), held in the `connections` list of the
// node it leaves. The sector graph's edges also name the doorway they pass through.
#pragma once

#include "isometric/core/WeakLink.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class GenNode;
class Doorway;

// The generic graph's links: weak, with the address kept for the search.
template <class T>
using GenLink = WeakLink<T>;

// A GenLink member reached by name as the object it names (null once it is gone).
template <class T, class F, class C>
void genLinkField(platform::core::ClassBuilder<T>& c, const char* name, GenLink<F> C::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) { return platform::core::Dynamic((static_cast<T&>(o).*member).lock()); },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<T&>(o).*member = v.getObjectAs<F>();
        });
}

class GenConnection : public platform::core::Object {
public:
    explicit GenConnection(const std::shared_ptr<GenNode>& to = nullptr, double cost = 0, std::int32_t color = -1)
        : to(to), cost(cost), color(color) {}

    // ---- fields, in declaration order ----
    // Held weakly: graphs link their nodes both ways, and the graph keeps its nodes alive.
    GenLink<GenNode> to;
    double cost = 0;
    std::string name;
    std::int32_t color = -1;
    std::weak_ptr<Doorway> doorway;  // the owner sector keeps its doorways
    // Not by name: a compact copy of the search has held it, so a change must reach the copies.
    bool searchIndexed = false;

    // The target goes; nothing else changes.
    void destroy();
};
