// One registered class: its name and C++ type, its parent, how it is made, and its fields,
// methods and statics by name. The registry (ClassRegistry.h) owns every one; ClassBuilder.h fills
// them.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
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

}  // namespace platform::core
