// The registry of classes by full dotted name ("com.quorbel.Engine", "scripts.SceneEvents_6"):
// creation by name, fields read and written by name, methods and statics called by name, the
// exact class of an object and instance-of tests. Behaviour creation, message dispatch and the
// facades reached by name use it; each class registers itself in its own .cpp:
//
//   ORVINT_REGISTER_CLASS(com::quorbel::Foo, "com.quorbel.Foo", platform::core::Object) {  // ClassBuilder.h
//       c.constructor<int, std::shared_ptr<Actor>>()
//           .field("speed", &Foo::speed)
//           .method("go", &Foo::go)
//           .staticField("count", &Foo::count)
//           .staticMethod("make", &Foo::make);
//   }
//
// Registration is in ClassBuilder.h, the value conversions in DynamicConvert.h.
// Values cross by the conversions of fromDynamic: a number field given a non-number stores 0, an
// object field given an object of another class stores null, a missing argument is null (0 for
// numbers, nullopt for std::optional parameters, whose function then applies its own default;
// or the value given by position in the defaults list of method()/staticMethod()).
#pragma once

#include "platform/core/ClassInfo.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform::core {

class ClassRegistry {
public:
    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The registry every ORVINT_REGISTER_CLASS fills (built on first use, so static initialisers
    // of any file may register into it).
    static ClassRegistry& global();

    // Takes the class in. A second class of the same name or C++ type is kept out and reported by
    // problems(); the first stays.
    ClassInfo& add(std::unique_ptr<ClassInfo> info);
    const ClassInfo* byName(std::string_view name) const;
    const ClassInfo* byType(const std::type_info& type) const;
    // Duplicate names or types, parents nobody registered, members registered twice.
    std::vector<std::string> problems() const;
    // The first two alone, which need no class described.
    std::vector<std::string> classProblems() const;
    std::size_t size() const noexcept { return classes.size(); }

    // --- the global registry ---
    static const ClassInfo* find(std::string_view name) { return global().byName(name); }
    static const ClassInfo* findByType(const std::type_info& type) { return global().byType(type); }
    template <class T>
    static const ClassInfo& of() {
        if (const ClassInfo* c = findByType(typeid(T))) return *c;
        throw Error(std::string("Class not registered: ") + typeid(T).name());
    }
    // An instance of the named class; null when no class has that name.
    static ObjectPtr create(std::string_view name, DynamicArray& args);
    // Raises an Error listing every problem of the global registry, describing every class.
    static void check();
    // The start-up check: raises an Error for duplicate class names or types and parents nobody
    // registered, describing no class. A member fault is the build's own, the same on every
    // start: the tests find it with check().
    static void checkClasses();

private:
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<ClassInfo>> rejected;
    std::unordered_map<std::string, ClassInfo*, detail::StringHash, std::equal_to<>> names;
    std::unordered_map<std::type_index, ClassInfo*> types;
    // Most look-ups find the very type_info object that registered, without hashing its name.
    std::unordered_map<const std::type_info*, ClassInfo*> typeObjects;
    std::vector<std::string> duplicates;
};

// ---------------------------------------------------------------------------------------------
// Access by name on any value: objects of registered classes, class handles (statics) and
// string-keyed maps (entries).

// A field value or bound method; null for an unknown member, a null target or any other value.
Dynamic getMember(const Dynamic& target, std::string_view member);
// Raises a text ScriptError naming the member when the target has no such writable field.
void setMember(const Dynamic& target, std::string_view member, const Dynamic& value);
// Calls a method (or a function stored in a field or map entry). Raises a text ScriptError for an
// unknown name or a null target.
Dynamic callMember(const Dynamic& target, std::string_view member, DynamicArray& args);
// The exact class of an object; null for other values and unregistered classes.
const ClassInfo* classOf(const Dynamic& value);
// The object's class has the method (its own or inherited); false for other values.
bool hasMethod(const Dynamic& value, std::string_view member);
// The full dotted class name of an object; "" when it has none.
std::string classNameOf(const Dynamic& value);
// The value is an object of the class or of a class derived from it.
bool isInstanceOf(const Dynamic& value, const ClassInfo* cls);
template <class T>
bool isInstanceOf(const Dynamic& value) {
    return isInstanceOf(value, ClassRegistry::findByType(typeid(T)));
}

}  // namespace platform::core
