// One configurable value of a behaviour: in a template the attribute's definition with its
// default value, in an attached behaviour the value stored for that attachment. Behaviour
// creation converts each value by its type (getRealValue) and writes it into the script's field
// of that name through the class registry (writeAttributes).
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace com::quorbel {
class Engine;
}

namespace com::quorbel::behavior {

class Attribute : public platform::core::Object {
public:
    // `parent` is the owner of the attached behaviour (an actor or the engine), empty in a
    // template; "thisactor" resolves to it.
    Attribute(std::int32_t ID, std::string fieldName, std::string fullName, platform::core::Dynamic value,
              std::string type, const platform::core::Dynamic& parent, bool hidden);

    // The value the script works with, by `type` (exact text): resources, scenes and actor IDs
    // looked up, lists and maps never missing, other known types the stored value. Empty for an
    // unknown type or an unresolvable value. Once non-empty it is kept and returned again.
    platform::core::Dynamic getRealValue();

    // Writes this attribute into `script`'s field (named through the script's `toInternalName`
    // when it has one). Actors, regions and groups are looked up in `engine`; lists and maps are
    // copied so that no two scripts share a container. Raises a text ScriptError when the field
    // cannot be written.
    void writeInto(const platform::core::ObjectPtr& script, Engine* engine);

    // Writes every attribute in map order; a text error traces "Could not init attribute: "
    // + fieldName + " - " + the error and the rest go on. Other errors pass to the caller.
    static void writeAttributes(const std::map<std::string, std::shared_ptr<Attribute>>& attributes,
                                const platform::core::ObjectPtr& script, Engine* engine);

    // The integer at the start of a text: leading blanks, "0x"/"0X" and hexadecimal digits, or a
    // sign and decimal digits; saturated to 32 bits. Empty when the text does not begin so.
    static std::optional<std::int32_t> parseID(std::string_view text);
    // An ID from a value: a number its integer part (saturated; NaN none), anything else by
    // parseID of its text form. Empty when there is none. The one ID rule of attribute values.
    static std::optional<std::int32_t> idOf(const platform::core::Dynamic& value);

    std::int32_t ID;
    std::string fieldName;
    std::string fullName;
    // Selects the conversion of `value` (exact text).
    std::string type;
    std::string defaultValue;
    // As the readers made it.
    platform::core::Dynamic value;
    // The converted value, empty until converted.
    platform::core::Dynamic realValue;
    // The owner, held weakly: an actor owns its behaviours, so a strong reference back would keep
    // it alive for ever. "parent" by name reads and writes it.
    struct WeakOwner {
        std::weak_ptr<platform::core::Object> ref;
        platform::core::Dynamic get() const { return platform::core::Dynamic(ref.lock()); }
        bool isNull() const { return ref.expired(); }
    };
    WeakOwner parent;
    platform::core::Dynamic getParent() const;
    void setParent(const platform::core::Dynamic& owner);
    // Never written into the script.
    bool hidden;
};

using AttributePtr = std::shared_ptr<Attribute>;

}  // namespace com::quorbel::behavior
