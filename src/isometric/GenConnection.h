// One one-way weighted edge of a generic graph (`GenGraph`), held in the `connections` list of the
// node it leaves. The sector graph's edges also name the doorway they pass through.
#pragma once

#include "platform/core/ClassBuilder.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class GenNode;
class Doorway;

// A weak link of the generic graph that also keeps the address it was given: the search follows
// `to` and compares owners on every step, and `get()` costs a load of the use count where `lock()`
// would be two atomic read-modify-writes. Every write goes through it, so the address never
// outlives the object it names.
template <class T>
class GenLink {
public:
    GenLink() = default;
    GenLink(const std::shared_ptr<T>& p) : weak(p), raw(p.get()) {}
    GenLink(const std::weak_ptr<T>& p) { *this = p.lock(); }
    GenLink& operator=(const std::shared_ptr<T>& p) {
        weak = p;
        raw = p.get();
        return *this;
    }
    GenLink& operator=(const std::weak_ptr<T>& p) { return *this = p.lock(); }
    GenLink& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    std::shared_ptr<T> lock() const { return weak.lock(); }
    bool expired() const { return weak.expired(); }
    void reset() {
        weak.reset();
        raw = nullptr;
    }
    // The object while it lives, else null; no reference is taken.
    T* get() const { return weak.expired() ? nullptr : raw; }
    // Whether this names the object that p owns (also once it is gone): no count is touched.
    template <class U>
    bool sameOwner(const std::shared_ptr<U>& p) const {
        return !weak.owner_before(p) && !p.owner_before(weak);
    }

private:
    std::weak_ptr<T> weak;
    T* raw = nullptr;
};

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

    // The target goes; nothing else changes.
    void destroy() { to.reset(); }
};
