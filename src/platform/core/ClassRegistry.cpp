#include "platform/core/ClassRegistry.h"

#include "platform/core/ClassObject.h"
#include "platform/core/Function.h"
#include "platform/core/ScriptError.h"

#include <cxxabi.h>
#include <cstdlib>

namespace platform::core {

namespace {

std::string readableType(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

// Appended, not "\"" + std::string(s): g++ 12 at -O3 warns a false -Wrestrict on that form.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    out.append(s).append("\"");
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ClassInfo

ClassInfo::ClassInfo(std::string name, const std::type_info& type, const std::type_info* parentType,
                     ClassRegistry* registry)
    : fullName(std::move(name)), cppType(type), parentType(parentType), registry(registry) {}

std::string_view ClassInfo::shortName() const noexcept {
    std::string_view n = fullName;
    auto dot = n.rfind('.');
    return dot == std::string_view::npos ? n : n.substr(dot + 1);
}

const ClassInfo* ClassInfo::parent() const {
    // Resolved on first use: the parent may register after this class during static start-up.
    const ClassInfo* p = parentInfo.load(std::memory_order_acquire);
    if (!p && parentType && registry) {
        p = registry->byType(*parentType);
        parentInfo.store(p, std::memory_order_release);
    }
    return p;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->parent()) {
        if (c == &other) return true;
    }
    return false;
}

void ClassInfo::describeLater(Describer describe, void (*body)()) {
    describer = describe;
    describeBody = body;
    ready.store(describe == nullptr, std::memory_order_release);
}

void ClassInfo::describeNow() const {
    // One description at a time, and one thread for each: a description may ask about another
    // class (recursive), and what it registers on its own class must not wait for itself. Never
    // torn down, so a lookup from a static destructor still finds it.
    static auto* const lock = new std::recursive_mutex;
    std::lock_guard guard(*lock);
    if (ready.load(std::memory_order_relaxed) || describing) return;
    auto* self = const_cast<ClassInfo*>(this);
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
    if (!factory) throw ScriptError::text("Class " + fullName + " cannot be created by name");
    return factory(args);
}

ObjectPtr ClassInfo::create() const {
    DynamicArray none;
    return create(none);
}

const ClassInfo::FieldEntry* ClassInfo::findField(std::string_view member) const {
    for (const ClassInfo* c = this; c; c = c->parent()) {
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

void ClassInfo::checkSelf(const Object& self) const {
    const ClassInfo* actual = self.getClass();
    if (!actual || !actual->isSubclassOf(*this)) {
        throw Error("Object of class " + (actual ? actual->name() : readableType(typeid(self))) +
                    " used as an instance of " + fullName);
    }
}

Dynamic ClassInfo::getMember(Object& self, std::string_view member) const {
    checkSelf(self);
    return getMemberOf(self, member);
}

Dynamic ClassInfo::getMemberOf(Object& self, std::string_view member) const {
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
        ObjectPtr obj = weak.lock();
        if (!obj) throw ScriptError::text("Method " + quoted(entry->name) + " called on a destroyed object");
        return entry->call(*obj, args);
    };
    return Dynamic(std::make_shared<Function>(std::move(call), raw, entry.get()));
}

void ClassInfo::setField(Object& self, std::string_view field, const Dynamic& value) const {
    checkSelf(self);
    setFieldOf(self, field, value);
}

void ClassInfo::setFieldOf(Object& self, std::string_view field, const Dynamic& value) const {
    const FieldEntry* f = findField(field);
    if (!f) throw ScriptError::text("No field " + quoted(field) + " in class " + fullName);
    if (!f->set) throw ScriptError::text("Field " + quoted(field) + " of class " + fullName + " is read-only");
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
        if (value.isFunction()) return value.call(args);
    }
    throw ScriptError::text("No method " + quoted(method) + " in class " + fullName);
}

bool ClassInfo::hasStatic(std::string_view member) const {
    described();
    return statics.contains(member);
}

Dynamic ClassInfo::getStatic(std::string_view member) const {
    described();
    const StaticEntry* s = statics.find(member);
    if (!s) return Dynamic();
    if (s->function) return Dynamic(s->function);
    return s->get();
}

void ClassInfo::setStatic(std::string_view member, const Dynamic& value) const {
    described();
    const StaticEntry* s = statics.find(member);
    if (!s) throw ScriptError::text("No static field " + quoted(member) + " in class " + fullName);
    if (s->function) throw ScriptError::text("Static method " + quoted(member) + " of class " + fullName + " cannot be written");
    if (!s->set) throw ScriptError::text("Static field " + quoted(member) + " of class " + fullName + " is read-only");
    s->set(value);
}

Dynamic ClassInfo::callStatic(std::string_view member, DynamicArray& args) const {
    described();
    const StaticEntry* s = statics.find(member);
    if (!s) throw ScriptError::text("No static method " + quoted(member) + " in class " + fullName);
    if (s->function) return s->function->call(args);
    Dynamic value = s->get();
    if (value.isFunction()) return value.call(args);
    throw ScriptError::text("Static field " + quoted(member) + " of class " + fullName + " is not a function");
}

std::vector<std::string> ClassInfo::staticNames() const {
    described();
    return statics.keys();
}

const ClassInfo::MemberNote* ClassInfo::note(std::string_view member) const {
    for (const ClassInfo* c = this; c; c = c->parent()) {
        c->described();
        if (const MemberNote* n = c->notes.find(member)) return n;
    }
    return nullptr;
}

void ClassInfo::setNote(std::string member, std::string text, bool deprecated) {
    described();
    if (!fields.contains(member) && !methods.contains(member) && !statics.contains(member)) {
        faults.push_back("Class " + fullName + ": note on " + quoted(member) + ", which is not a member");
        return;
    }
    notes.set(member, MemberNote{std::move(text), deprecated});
}

std::shared_ptr<ClassObject> ClassInfo::handle() const {
    if (!classObject) classObject = std::make_shared<ClassObject>(*this);
    return classObject;
}

void ClassInfo::noteDuplicate(std::string_view member) {
    faults.push_back("Class " + fullName + ": member " + quoted(member) + " registered twice");
}

void ClassInfo::addField(std::string member, Getter get, Setter set) {
    described();
    if (fields.contains(member) || methods.contains(member)) noteDuplicate(member);
    fields.set(member, FieldEntry{std::move(get), std::move(set)});
}

void ClassInfo::addMethod(std::string member, Method call) {
    described();
    if (fields.contains(member) || methods.contains(member)) noteDuplicate(member);
    methods.set(member, std::make_shared<MethodEntry>(MethodEntry{member, std::move(call)}));
}

void ClassInfo::addStaticField(std::string member, StaticGetter get, StaticSetter set) {
    described();
    if (statics.contains(member)) noteDuplicate(member);
    statics.set(member, StaticEntry{std::move(get), std::move(set), nullptr});
}

void ClassInfo::addStaticMethod(std::string member, NativeFunction call) {
    described();
    if (statics.contains(member)) noteDuplicate(member);
    statics.set(member, StaticEntry{nullptr, nullptr, std::make_shared<Function>(std::move(call))});
}

// ---------------------------------------------------------------------------------------------
// ClassRegistry

ClassRegistry& ClassRegistry::global() {
    // Never torn down: freeing some thousand members' names and callables one by one was a
    // sizeable share of every exit, and nothing runs after it that could miss them. Reachable
    // from this pointer, so the leak checker does not count it. Its tables are sized once for
    // every class the program registers, so that building it never rehashes.
    static ClassRegistry* const registry = [] {
        // About as many classes as the game registers; more only cost a rehash.
        constexpr std::size_t expected = 512;
        auto* r = new ClassRegistry;
        r->classes.reserve(expected);
        r->names.reserve(expected);
        r->types.reserve(expected);
        r->typeObjects.reserve(expected);
        return r;
    }();
    return *registry;
}

ClassInfo& ClassRegistry::add(std::unique_ptr<ClassInfo> info) {
    ClassInfo& ref = *info;
    const bool nameTaken = names.find(std::string_view(ref.name())) != names.end();
    const bool typeTaken = types.find(std::type_index(ref.type())) != types.end();
    if (nameTaken || typeTaken) {
        if (nameTaken) duplicates.push_back("Duplicate class name " + quoted(ref.name()));
        if (typeTaken) {
            duplicates.push_back("C++ type " + readableType(ref.type()) + " registered twice (as " +
                                 quoted(types[std::type_index(ref.type())]->name()) + " and " + quoted(ref.name()) + ")");
        }
        rejected.push_back(std::move(info));
        return ref;
    }
    names.emplace(ref.name(), &ref);
    types.emplace(std::type_index(ref.type()), &ref);
    typeObjects.emplace(&ref.type(), &ref);
    classes.push_back(std::move(info));
    return ref;
}

const ClassInfo* ClassRegistry::byName(std::string_view name) const {
    auto it = names.find(name);
    return it == names.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::byType(const std::type_info& type) const {
    if (auto fast = typeObjects.find(&type); fast != typeObjects.end()) return fast->second;
    auto it = types.find(std::type_index(type));
    return it == types.end() ? nullptr : it->second;
}

namespace {
// "Class ...: parent class ... is not registered", or nothing when the parent is there.
void addParentProblem(const ClassInfo& c, std::vector<std::string>& out) {
    if (c.parentCppType() && !c.parent()) {
        out.push_back("Class " + quoted(c.name()) + ": parent class " + readableType(*c.parentCppType()) +
                      " is not registered");
    }
}
}  // namespace

std::vector<std::string> ClassRegistry::problems() const {
    std::vector<std::string> out = duplicates;
    for (const auto& c : classes) {
        addParentProblem(*c, out);
        for (const auto& p : c->problems()) out.push_back(p);
    }
    return out;
}

std::vector<std::string> ClassRegistry::classProblems() const {
    std::vector<std::string> out = duplicates;
    for (const auto& c : classes) addParentProblem(*c, out);
    return out;
}

ObjectPtr ClassRegistry::create(std::string_view name, DynamicArray& args) {
    const ClassInfo* c = find(name);
    return c ? c->create(args) : nullptr;
}

namespace {
void raiseProblems(const std::vector<std::string>& list) {
    if (list.empty()) return;
    std::string message = "Class registry: " + std::to_string(list.size()) + " problem(s):";
    for (const auto& p : list) message += "\n  " + p;
    throw Error(message);
}
}  // namespace

void ClassRegistry::check() { raiseProblems(global().problems()); }

void ClassRegistry::checkClasses() { raiseProblems(global().classProblems()); }

// ---------------------------------------------------------------------------------------------
// Access by name

Dynamic getMember(const Dynamic& target, std::string_view member) {
    if (Object* obj = target.objectPointer()) {
        if (const ClassInfo* c = obj->getClass()) return c->getMemberOf(*obj, member);
        if (auto* cls = dynamic_cast<ClassObject*>(obj)) return cls->classInfo().getStatic(member);
        return Dynamic();
    }
    if (target.isMap()) return target.get(member);
    return Dynamic();
}

void setMember(const Dynamic& target, std::string_view member, const Dynamic& value) {
    if (Object* obj = target.objectPointer()) {
        if (const ClassInfo* c = obj->getClass()) return c->setFieldOf(*obj, member, value);
        if (auto* cls = dynamic_cast<ClassObject*>(obj)) return cls->classInfo().setStatic(member, value);
        throw ScriptError::text("No field " + quoted(member) + " in " + obj->toString());
    }
    if (target.isMap()) return target.set(member, value);
    throw ScriptError::text("Cannot set field " + quoted(member) + " of " + target.toString());
}

Dynamic callMember(const Dynamic& target, std::string_view member, DynamicArray& args) {
    if (Object* obj = target.objectPointer()) {
        if (const ClassInfo* c = obj->getClass()) return c->callMethodOf(*obj, member, args);
        if (auto* cls = dynamic_cast<ClassObject*>(obj)) return cls->classInfo().callStatic(member, args);
        throw ScriptError::text("No method " + quoted(member) + " in " + obj->toString());
    }
    if (target.isMap()) {
        Dynamic f = target.get(member);
        if (f.isFunction()) return f.call(args);
    }
    throw ScriptError::text("Cannot call " + quoted(member) + " on " + target.toString());
}

const ClassInfo* classOf(const Dynamic& value) {
    Object* obj = value.objectPointer();
    return obj ? obj->getClass() : nullptr;
}

bool hasMethod(const Dynamic& value, std::string_view member) {
    const ClassInfo* c = classOf(value);
    return c && c->hasMethod(member);
}

std::string classNameOf(const Dynamic& value) {
    const ClassInfo* c = classOf(value);
    return c ? c->name() : std::string();
}

bool isInstanceOf(const Dynamic& value, const ClassInfo* cls) {
    const ClassInfo* c = classOf(value);
    return c && cls && c->isSubclassOf(*cls);
}

}  // namespace platform::core
