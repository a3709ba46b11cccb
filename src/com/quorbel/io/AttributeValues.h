// Stored behaviour attachments and attribute values in their runtime form: a list of attached
// behaviours becomes a map of BehaviorInstance by behaviour ID (as text), an attribute's stored
// value a plain value by its type name ("list" a list, "map" a string-keyed map, anything else
// as decoded). Read by the scene model, the actor-type reader, the game model and the behaviour
// definitions reader. Static operations; no state.
#pragma once

#include "com/quorbel/io/mbs/MbsAttribute.h"
#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsSnippet.h"
#include "platform/core/Dynamic.h"

#include <string>

namespace com::quorbel::io {

class AttributeValues {
public:
    // Maps nested deeper than this are cut there, traced (the record reader refuses loops).
    static constexpr int MAX_DEPTH = 64;

    // Behaviour ID as text -> Dynamic holding a behavior::BehaviorInstance, one per enabled
    // snippet in list order; a later snippet of the same ID replaces the earlier.
    static platform::core::StringMapPtr readBehaviors(::mbs::io::MbsRecordList<mbs::MbsSnippet>& list);
    // Attribute ID as text -> runtime value.
    static platform::core::StringMapPtr readBehaviorProperties(::mbs::io::MbsRecordList<mbs::MbsAttribute>& list);
    static platform::core::Dynamic readAttribute(const std::string& type, mbs::MbsAttribute& record);
    // The same conversion of a definition's default value.
    static platform::core::Dynamic readAttributeDef(const std::string& type, mbs::MbsAttributeDef& record);
    // The conversion of a stored value, by type name (compared exactly).
    static platform::core::Dynamic convert(const std::string& type, const platform::core::Dynamic& stored);
    // A list of dynamic values as a new list of its elements as decoded (inner lists and maps
    // copied out of the file too, which the scene drops once read); null for anything else.
    static platform::core::Dynamic readList(const platform::core::Dynamic& stored);
    // A list of key/value records as a new string-keyed map (inner lists of key/value records
    // nest, lists of values become lists; a later key wins); null for anything else.
    static platform::core::Dynamic readMap(const platform::core::Dynamic& stored);

private:
    static platform::core::Dynamic readMap(const platform::core::Dynamic& stored, int depth);
    // The value with every list and map view copied out of the file.
    static platform::core::Dynamic detach(const platform::core::Dynamic& value, int depth);
};

}  // namespace com::quorbel::io
