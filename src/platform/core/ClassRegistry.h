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

class ClassRegistry;
class ClassObject;

class ClassInfo {
public:
    using Factory = std::function<ObjectPtr(DynamicArray& args)>;
    using Getter = std::function<Dynamic(Object& self)>;
    using Setter = std::function<void(Object& self, const Dynamic& value)>;
    using Method = std::function<Dynamic(Object& self, DynamicArray& args)>;
    using StaticGetter = std::function<Dynamic()>;
    using StaticSetter = std::function<void(const Dynamic& value)>;

    ClassInfo(std::string name, const std::type_info& type, const std::type_info* parentType,
              ClassRegistry* registry);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // The full dotted name, and the part after its last dot.
    const std::string& name() const noexcept { return fullName; }
    std::string_view shortName() const noexcept;
    const std::type_info& type() const noexcept { return cppType; }
    // The registered parent class; null for a class that derives from Object directly.
    const ClassInfo* parent() const;
    // This class or one of its ancestors is `other`.
    bool isSubclassOf(const ClassInfo& other) const;
    bool isSubclassOf(const ClassInfo* other) const { return other && isSubclassOf(*other); }

    // A new instance from the argument list. A class without a factory raises a text ScriptError.
    bool canCreate() const {
        described();
        return static_cast<bool>(factory);
    }
    ObjectPtr create(DynamicArray& args) const;
    ObjectPtr create() const;

    // Instance members, searched in this class and then its ancestors. `self` must be an object of
    // this class or of a class derived from it (an Error otherwise).
    bool hasField(std::string_view member) const { return findField(member) != nullptr; }
    bool hasMethod(std::string_view member) const { return findMethod(member) != nullptr; }
    // A field's value, or the method bound to self, or null when the class has no such member.
    Dynamic getMember(Object& self, std::string_view member) const;
    // Raises a text ScriptError naming the field when the class has no writable field of that name.
    void setField(Object& self, std::string_view field, const Dynamic& value) const;
    // Raises a text ScriptError when the class has no such method.
    Dynamic callMethod(Object& self, std::string_view method, DynamicArray& args) const;

    // Static members of this class alone (statics are not inherited by name).
    bool hasStatic(std::string_view member) const;
    // A static field's value or a static method as a callable; null when absent.
    Dynamic getStatic(std::string_view member) const;
    // Raises a text ScriptError for an unknown name, a method name or a read-only field.
    void setStatic(std::string_view member, const Dynamic& value) const;
    Dynamic callStatic(std::string_view member, DynamicArray& args) const;

    // Names of this class's own members, in registration order.
    std::vector<std::string> fieldNames() const {
        described();
        return fields.keys();
    }
    std::vector<std::string> methodNames() const {
        described();
        return methods.keys();
    }
    std::vector<std::string> staticNames() const;

    // A remark on a member for the tools that list a class (a deprecation and what to use
    // instead), searched in this class and then its ancestors; null when the member has none.
    struct MemberNote {
        std::string text;
        bool deprecated = false;
    };
    const MemberNote* note(std::string_view member) const;
    bool isDeprecated(std::string_view member) const {
        const MemberNote* n = note(member);
        return n && n->deprecated;
    }

    // The class as an object, so that a Dynamic can hold it: member access on it reaches statics.
    // Made on first use (main thread).
    std::shared_ptr<ClassObject> handle() const;

    // --- registration (ClassBuilder calls these) ---
    // The members are described when the class is first asked about them (a member, its factory,
    // its names or its problems), not while the program starts: `describe(*this, body)` runs
    // once, then. Registered classes number some four hundred with seven thousand members, and
    // building all of them was a fifth of every start; a run asks about a fraction of them.
    using Describer = void (*)(ClassInfo& info, void (*body)());
    void describeLater(Describer describe, void (*body)());
    void setFactory(Factory f) {
        described();
        factory = std::move(f);
    }
    void addField(std::string member, Getter get, Setter set);
    void addMethod(std::string member, Method call);
    void addStaticField(std::string member, StaticGetter get, StaticSetter set);
    void addStaticMethod(std::string member, NativeFunction call);
    // Notes a member registered before; a note on an unknown member is a problem.
    void setNote(std::string member, std::string text, bool deprecated = false);
    const std::vector<std::string>& problems() const {
        described();
        return faults;
    }
    const std::type_info* parentCppType() const noexcept { return parentType; }

private:
    struct FieldEntry {
        Getter get;
        Setter set;  // empty: read-only
    };
    struct MethodEntry {
        std::string name;
        Method call;
    };
    struct StaticEntry {
        StaticGetter get;
        StaticSetter set;     // empty: read-only (or a method)
        FunctionPtr function; // set for a static method; one object, so two reads are equal
    };

    // Access by name on any value (below) has found the object's class already.
    friend Dynamic getMember(const Dynamic& target, std::string_view member);
    friend void setMember(const Dynamic& target, std::string_view member, const Dynamic& value);
    friend Dynamic callMember(const Dynamic& target, std::string_view member, DynamicArray& args);
    Dynamic getMemberOf(Object& self, std::string_view member) const;
    void setFieldOf(Object& self, std::string_view field, const Dynamic& value) const;
    Dynamic callMethodOf(Object& self, std::string_view method, DynamicArray& args) const;

    const FieldEntry* findField(std::string_view member) const;
    const std::shared_ptr<MethodEntry>* findMethod(std::string_view member) const;
    void checkSelf(const Object& self) const;
    void noteDuplicate(std::string_view member);
    // Runs the description the first time anything asks for a member; any thread.
    void described() const {
        if (!ready.load(std::memory_order_acquire)) describeNow();
    }
    void describeNow() const;

    std::string fullName;
    const std::type_info& cppType;
    const std::type_info* parentType;
    ClassRegistry* registry;
    // Written once on first use; atomic so lookups from worker threads stay race-free.
    mutable std::atomic<const ClassInfo*> parentInfo{nullptr};
    Describer describer = nullptr;
    void (*describeBody)() = nullptr;
    // False from describeLater until the description has run.
    mutable std::atomic<bool> ready{true};
    // The description is running (its own calls to the registration above must not wait for it).
    mutable bool describing = false;
    Factory factory;
    OrderedMap<std::string, FieldEntry> fields;
    // Shared so a bound method's identity key (the entry's address) never moves.
    OrderedMap<std::string, std::shared_ptr<MethodEntry>> methods;
    OrderedMap<std::string, StaticEntry> statics;
    OrderedMap<std::string, MemberNote> notes;
    std::vector<std::string> faults;
    mutable std::shared_ptr<ClassObject> classObject;
};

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
