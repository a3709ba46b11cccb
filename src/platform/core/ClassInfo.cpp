// `ClassInfo`: one registered class's members by name, reached for reads, writes and calls.
#include "platform/core/ClassInfo.h"

#include "platform/core/ClassObject.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Function.h"
#include "platform/core/RegistryText.h"
#include "platform/core/ScriptError.h"

namespace platform::core {

// Finds a class's members by name and runs the stored callables behind them. Instance lookups
// start at this class and climb through parent(), so the nearest class that has the name wins,
// while statics are looked up in this class alone. Tables are filled on demand: described() runs
// ahead of each table access, and the registration calls made by the description write into the
// same tables. getMember, setField and callMethod check the object's class first; their
// counterparts ending in Of skip that check and rely on the caller having found the class already.
ClassInfo::ClassInfo(std::string name, const std::type_info& type, const std::type_info* parentType,
                     ClassRegistry* registry)
    : fullName(std::move(name)), cppType(type), parentType(parentType), registry(registry) {}

// For "a.b.Foo" the last dot is at 3, so the result is "Foo"; a name without a dot comes back
// whole. The view points into fullName and is valid only as long as this ClassInfo.
std::string_view ClassInfo::shortName() const noexcept {
    std::string_view n = fullName;
    auto dot = n.rfind('.');
    return dot == std::string_view::npos ? n : n.substr(dot + 1);
}

const ClassInfo* ClassInfo::parent() const {
    // Resolved on first use: the parent may register after this class during static start-up.
    const ClassInfo* p = parentInfo.load(std::memory_order_acquire);
    // If the registry has no answer yet, null is stored, which still reads as unresolved, so the
    // next call asks again.
    if (!p && parentType && registry) {
        p = registry->byType(*parentType);
        parentInfo.store(p, std::memory_order_release);
    }
    return p;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->parent()) {
        // Classes are compared by address, not by name, and a class counts as its own subclass.
        if (c == &other) return true;
    }
    return false;
}

void ClassInfo::describeLater(Describer describe, void (*body)()) {
    describer = describe;
    describeBody = body;
    // A null describer leaves ready true, so describeNow never calls through a null pointer.
    ready.store(describe == nullptr, std::memory_order_release);
}

void ClassInfo::describeNow() const {
    // One description at a time, and one thread for each: a description may ask about another
    // class (recursive), and what it registers on its own class must not wait for itself. Never
    // torn down, so a lookup from a static destructor still finds it.
    static auto* const lock = new std::recursive_mutex;
    std::lock_guard guard(*lock);
    // Another thread may have finished the description while this one waited for the lock. With
    // the lock held, describing can be true only when the same thread has come back in from its
    // own describer; returning then lets it go on registering.
    if (ready.load(std::memory_order_relaxed) || describing) return;
    auto* self = const_cast<ClassInfo*>(this);
    // The destructor also runs when the describer throws: the class then counts as described with
    // the members added so far, and the description is not run again. It is destroyed before the
    // guard, so ready is set while the lock is still held.
    struct Done {
        ClassInfo* info;
        ~Done() {
            info->describing = false;
            info->ready.store(true, std::memory_order_release);
        }
    } done{self};
    self->describing = true;
    describer(*self, describeBody);
}

ObjectPtr ClassInfo::create(DynamicArray& args) const {
    described();
    // Only this class's own factory counts; an ancestor's is not tried, as it would make an object
    // of the ancestor's type.
    if (!factory) throw ScriptError::text("Class " + fullName + " cannot be created by name");
    return factory(args);
}

ObjectPtr ClassInfo::create() const {
    DynamicArray none;
    return create(none);
}

const ClassInfo::FieldEntry* ClassInfo::findField(std::string_view member) const {
    for (const ClassInfo* c = this; c; c = c->parent()) {
        // Each ancestor has its own deferred description, so its table may still be empty until
        // this call.
        c->described();
        if (const FieldEntry* f = c->fields.find(member)) return f;
    }
    return nullptr;
}

const std::shared_ptr<ClassInfo::MethodEntry>* ClassInfo::findMethod(std::string_view member) const {
    for (const ClassInfo* c = this; c; c = c->parent()) {
        c->described();
        if (const auto* m = c->methods.find(member)) return m;
    }
    return nullptr;
}

// The accessors built by ClassBuilder static_cast the object to their class without a check, so an
// object of another class must be stopped here. An object whose class is not registered is
// reported by its C++ type.
void ClassInfo::checkSelf(const Object& self) const {
    const ClassInfo* actual = self.getClass();
    if (!actual || !actual->isSubclassOf(*this)) {
        throw Error("Object of class " + (actual ? actual->name() : detail::readableType(typeid(self))) +
                    " used as an instance of " + fullName);
    }
}

Dynamic ClassInfo::getMember(Object& self, std::string_view member) const {
    checkSelf(self);
    return getMemberOf(self, member);
}

Dynamic ClassInfo::getMemberOf(Object& self, std::string_view member) const {
    // Fields are tried through the whole ancestry before methods, so an inherited field hides a
    // method of the same name declared here. callMethodOf searches in the opposite order and would
    // run the method.
    if (const FieldEntry* f = findField(member)) return f->get(self);
    const auto* m = findMethod(member);
    if (!m) return Dynamic();

    std::shared_ptr<MethodEntry> entry = *m;
    std::weak_ptr<Object> weak = self.weak_from_this();
    Object* raw = &self;
    // The bound method does not keep its object alive: listener lists that hold methods of the
    // objects that own those lists would otherwise never be freed. An object that no shared_ptr
    // owns is bound by address; its owner keeps it alive while the method is used.
    const bool owned = !weak.expired();
    NativeFunction call = [entry, weak, raw, owned](DynamicArray& args) -> Dynamic {
        if (!owned) return entry->call(*raw, args);
        // The locked pointer is held until the call returns, so the object outlives its own method
        // even if that method drops the last other reference.
        ObjectPtr obj = weak.lock();
        if (!obj) throw ScriptError::text("Method " + detail::quoted(entry->name) + " called on a destroyed object");
        return entry->call(*obj, args);
    };
    // Each read makes a new Function, but the object and entry addresses passed with it are the
    // same for the same method on the same object.
    return Dynamic(std::make_shared<Function>(std::move(call), raw, entry.get()));
}

void ClassInfo::setField(Object& self, std::string_view field, const Dynamic& value) const {
    checkSelf(self);
    setFieldOf(self, field, value);
}

void ClassInfo::setFieldOf(Object& self, std::string_view field, const Dynamic& value) const {
    const FieldEntry* f = findField(field);
    if (!f) throw ScriptError::text("No field " + detail::quoted(field) + " in class " + fullName);
    // The nearest entry decides: a read-only field here is not bypassed in favour of a writable
    // one of that name in an ancestor.
    if (!f->set) throw ScriptError::text("Field " + detail::quoted(field) + " of class " + fullName + " is read-only");
    f->set(self, value);
}

Dynamic ClassInfo::callMethod(Object& self, std::string_view method, DynamicArray& args) const {
    checkSelf(self);
    return callMethodOf(self, method, args);
}

Dynamic ClassInfo::callMethodOf(Object& self, std::string_view method, DynamicArray& args) const {
    if (const auto* m = findMethod(method)) return (*m)->call(self, args);
    // A field holding a function is called like a method.
    if (const FieldEntry* f = findField(method)) {
        Dynamic value = f->get(self);
        // A field holding anything else falls through to the same error as a missing name.
        if (value.isFunction()) return value.call(args);
    }
    throw ScriptError::text("No method " + detail::quoted(method) + " in class " + fullName);
}

bool ClassInfo::hasStatic(std::string_view member) const {
    described();
    return statics.contains(member);
}

Dynamic ClassInfo::getStatic(std::string_view member) const {
    described();
    const StaticEntry* s = statics.find(member);
    if (!s) return Dynamic();
    // A static method's entry has an empty getter, so this test must come before get(), which
    // would otherwise throw std::bad_function_call.
    if (s->function) return Dynamic(s->function);
    return s->get();
}

void ClassInfo::setStatic(std::string_view member, const Dynamic& value) const {
    described();
    const StaticEntry* s = statics.find(member);
    if (!s) throw ScriptError::text("No static field " + detail::quoted(member) + " in class " + fullName);
    // A method's entry has no setter either; testing for it first keeps it from being reported as
    // a read-only field.
    if (s->function) {
        throw ScriptError::text("Static method " + detail::quoted(member) + " of class " + fullName +
                                " cannot be written");
    }
    if (!s->set) {
        throw ScriptError::text("Static field " + detail::quoted(member) + " of class " + fullName + " is read-only");
    }
    s->set(value);
}

Dynamic ClassInfo::callStatic(std::string_view member, DynamicArray& args) const {
    described();
    const StaticEntry* s = statics.find(member);
    if (!s) throw ScriptError::text("No static method " + detail::quoted(member) + " in class " + fullName);
    if (s->function) return s->function->call(args);
    Dynamic value = s->get();
    if (value.isFunction()) return value.call(args);
    throw ScriptError::text("Static field " + detail::quoted(member) + " of class " + fullName + " is not a function");
}

std::vector<std::string> ClassInfo::staticNames() const {
    described();
    return statics.keys();
}

const ClassInfo::MemberNote* ClassInfo::note(std::string_view member) const {
    for (const ClassInfo* c = this; c; c = c->parent()) {
        c->described();
        // The search follows notes, not members: a member redeclared here without a note still
        // gets its ancestor's.
        if (const MemberNote* n = c->notes.find(member)) return n;
    }
    return nullptr;
}

void ClassInfo::setNote(std::string member, std::string text, bool deprecated) {
    described();
    // Only members of this class count, so an inherited one cannot be noted here, and the member
    // must be registered before its note. A rejected note is dropped and listed in problems().
    if (!fields.contains(member) && !methods.contains(member) && !statics.contains(member)) {
        faults.push_back("Class " + fullName + ": note on " + detail::quoted(member) + ", which is not a member");
        return;
    }
    notes.set(member, MemberNote{std::move(text), deprecated});
}

std::shared_ptr<ClassObject> ClassInfo::handle() const {
    // Nothing guards this check and assignment, hence the main-thread rule; later calls return the
    // same object.
    if (!classObject) classObject = std::make_shared<ClassObject>(*this);
    return classObject;
}

void ClassInfo::noteDuplicate(std::string_view member) {
    faults.push_back("Class " + fullName + ": member " + detail::quoted(member) + " registered twice");
}

void ClassInfo::addField(std::string member, Getter get, Setter set) {
    // Inside the running description this returns at once; called from elsewhere, it runs the
    // description first, so this member is added after the described ones.
    described();
    // Fields and methods share one set of names, while statics are checked apart from them.
    // Ancestors are not checked, so redeclaring an inherited member is no duplicate. A duplicate
    // is only recorded, and registration goes on.
    if (fields.contains(member) || methods.contains(member)) noteDuplicate(member);
    fields.set(member, FieldEntry{std::move(get), std::move(set)});
}

void ClassInfo::addMethod(std::string member, Method call) {
    described();
    if (fields.contains(member) || methods.contains(member)) noteDuplicate(member);
    // The name is copied into the entry because the same string is also the key in this call.
    methods.set(member, std::make_shared<MethodEntry>(MethodEntry{member, std::move(call)}));
}

void ClassInfo::addStaticField(std::string member, StaticGetter get, StaticSetter set) {
    described();
    if (statics.contains(member)) noteDuplicate(member);
    // The null function is what marks the entry as a field for getStatic, setStatic and
    // callStatic.
    statics.set(member, StaticEntry{std::move(get), std::move(set), nullptr});
}

void ClassInfo::addStaticMethod(std::string member, NativeFunction call) {
    described();
    if (statics.contains(member)) noteDuplicate(member);
    statics.set(member, StaticEntry{nullptr, nullptr, std::make_shared<Function>(std::move(call))});
}

}  // namespace platform::core
