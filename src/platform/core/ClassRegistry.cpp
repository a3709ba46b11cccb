// `ClassRegistry`: the classes by name and by C++ type, their checks, and members reached by name
// on any value.
#include "platform/core/ClassRegistry.h"

#include "platform/core/ClassObject.h"
#include "platform/core/Function.h"
#include "platform/core/RegistryText.h"
#include "platform/core/ScriptError.h"

namespace platform::core {

// The static is initialised once, on the first call, even if several threads arrive together. The
// tables are reached only through the returned reference.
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

// Name and C++ type are tested separately, so one class can leave two messages. The returned
// reference is valid either way, but a rejected class is not found by look-ups.
ClassInfo& ClassRegistry::add(std::unique_ptr<ClassInfo> info) {
    // Taken before `info` is moved from; the object itself stays where it is when its unique_ptr
    // moves.
    ClassInfo& ref = *info;
    const bool nameTaken = names.find(std::string_view(ref.name())) != names.end();
    const bool typeTaken = types.find(std::type_index(ref.type())) != types.end();
    if (nameTaken || typeTaken) {
        if (nameTaken) duplicates.push_back("Duplicate class name " + detail::quoted(ref.name()));
        if (typeTaken) {
            duplicates.push_back("C++ type " + detail::readableType(ref.type()) + " registered twice (as " +
                                 detail::quoted(types[std::type_index(ref.type())]->name()) + " and " +
                                 detail::quoted(ref.name()) + ")");
        }
        // Kept alive because the caller may go on using the returned reference.
        rejected.push_back(std::move(info));
        return ref;
    }
    // The tables hold raw pointers into objects owned by `classes`. Growth of that vector moves
    // the unique_ptrs, not the ClassInfos, so the pointers stay good.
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

// A type can have more than one type_info object, for instance across shared libraries, so a miss
// by address proves nothing and the comparison by type_index decides.
const ClassInfo* ClassRegistry::byType(const std::type_info& type) const {
    if (auto fast = typeObjects.find(&type); fast != typeObjects.end()) return fast->second;
    auto it = types.find(std::type_index(type));
    return it == types.end() ? nullptr : it->second;
}

namespace {
// "Class ...: parent class ... is not registered", or nothing when the parent is there.
void addParentProblem(const ClassInfo& c, std::vector<std::string>& out) {
    // A class registered directly under Object carries no parent type and passes; only a named
    // parent that cannot be found is reported.
    if (c.parentCppType() && !c.parent()) {
        out.push_back("Class " + detail::quoted(c.name()) + ": parent class " +
                      detail::readableType(*c.parentCppType()) + " is not registered");
    }
}
}  // namespace

// Starts from a copy of `duplicates`, so repeated calls do not pile up messages. Rejected classes
// show only through those texts, as the loop walks the accepted ones.
std::vector<std::string> ClassRegistry::problems() const {
    std::vector<std::string> out = duplicates;
    for (const auto& c : classes) {
        addParentProblem(*c, out);
        for (const auto& p : c->problems()) out.push_back(p);
    }
    return out;
}

// Leaves out ClassInfo::problems(), the step that would need the members described.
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
// Gathers the whole list into one Error, so a single run shows all the faults: two of them give
// "Class registry: 2 problem(s):" and two indented lines.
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
        // A ClassObject returns null from getClass(), which is how a class handle gets past this
        // line to the test for statics below.
        if (const ClassInfo* c = obj->getClass()) return c->getMemberOf(*obj, member);
        if (auto* cls = dynamic_cast<ClassObject*>(obj)) return cls->classInfo().getStatic(member);
        return Dynamic();
    }
    // A missing key gives null as well, so a caller cannot tell it from a stored null here.
    if (target.isMap()) return target.get(member);
    return Dynamic();
}

// Follows the same order as getMember, but a target that cannot take the value raises an error
// instead of being passed over.
void setMember(const Dynamic& target, std::string_view member, const Dynamic& value) {
    if (Object* obj = target.objectPointer()) {
        if (const ClassInfo* c = obj->getClass()) return c->setFieldOf(*obj, member, value);
        if (auto* cls = dynamic_cast<ClassObject*>(obj)) return cls->classInfo().setStatic(member, value);
        throw ScriptError::text("No field " + detail::quoted(member) + " in " + obj->toString());
    }
    // The map is shared, so the entry appears to all holders of it although `target` is const.
    if (target.isMap()) return target.set(member, value);
    throw ScriptError::text("Cannot set field " + detail::quoted(member) + " of " + target.toString());
}

Dynamic callMember(const Dynamic& target, std::string_view member, DynamicArray& args) {
    if (Object* obj = target.objectPointer()) {
        if (const ClassInfo* c = obj->getClass()) return c->callMethodOf(*obj, member, args);
        if (auto* cls = dynamic_cast<ClassObject*>(obj)) return cls->classInfo().callStatic(member, args);
        throw ScriptError::text("No method " + detail::quoted(member) + " in " + obj->toString());
    }
    if (target.isMap()) {
        // The local copy shares ownership of the function, so it outlives the call even if the
        // call replaces this entry. An entry that is missing or no function falls through to the
        // error.
        Dynamic f = target.get(member);
        if (f.isFunction()) return f.call(args);
    }
    throw ScriptError::text("Cannot call " + detail::quoted(member) + " on " + target.toString());
}

// Gives null for a class handle too, so hasMethod, classNameOf and isInstanceOf treat a handle as
// having no class.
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
    // `cls` is null when the template overload asks about an unregistered type; the answer is then
    // false.
    return c && cls && c->isSubclassOf(*cls);
}

}  // namespace platform::core
