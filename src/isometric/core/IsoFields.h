// Registration helpers shared by the isometric classes: back-references held weakly still read
// and write by name as the object they name (null once it is gone). Used by each class's
// registration in its own .cpp.
#pragma once

#include "platform/core/ClassBuilder.h"

#include <memory>
#include <vector>

namespace isometric_fields {

// A weak_ptr member of T reached by name as the object it names.
template <class T, class F, class C>
void weakField(platform::core::ClassBuilder<T>& c, const char* name, std::weak_ptr<F> C::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) { return platform::core::Dynamic((static_cast<T&>(o).*member).lock()); },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<T&>(o).*member = v.getObjectAs<F>();
        });
}

// A list of weak back-references reached by name as a new array of the live ones (null for gone).
template <class T, class F, class C>
void weakListField(platform::core::ClassBuilder<T>& c, const char* name, std::vector<std::weak_ptr<F>> C::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) {
            platform::core::DynamicArray items;
            for (const auto& w : static_cast<T&>(o).*member) items.emplace_back(w.lock());
            return platform::core::Dynamic::array(std::move(items));
        },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& list = static_cast<T&>(o).*member;
            list.clear();
            if (auto a = v.getArray()) {
                for (const auto& e : *a) list.push_back(e.getObjectAs<F>());
            }
        });
}

}  // namespace isometric_fields

namespace isometric_fields {

// Argument i of a by-name call as a T, or null when it is missing, null or of another class.
template <class T>
T* objectArg(platform::core::DynamicArray& args, std::size_t i) {
    return i < args.size() ? dynamic_cast<T*>(args[i].objectPointer()) : nullptr;
}
// Argument i as a number, 0 when missing or null.
inline double numberArg(platform::core::DynamicArray& args, std::size_t i) {
    return i < args.size() ? args[i].numberOrZero() : 0.0;
}

}  // namespace isometric_fields

#include <string>

namespace isometric_fields {

// A member that is game behaviour of a later part of the isometric engine: traces
// "not built yet: " and its name once per process run, so a frame loop does not flood the log.
void notBuiltYet(const std::string& name);

}  // namespace isometric_fields
