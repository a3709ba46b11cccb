/*
 * Copies stored attribute values out of the file's buffer into plain lists and maps that can
 * outlive it. convert() picks the path by type name, and from there detach() and readMap() call
 * each other down through nested values, passing on a depth that stops them at MAX_DEPTH.
 * readBehaviors() and readBehaviorProperties() build on this to turn a list of snippets into
 * behaviour instances with their values. Wherever reading a nested value could disturb the list
 * being walked, the elements are copied out before any is converted.
 */
#include "com/quorbel/io/AttributeValues.h"

#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/io/mbs/MbsMapElement.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsList.h"
#include "mbs/io/MbsRecordList.h"
#include "platform/core/Trace.h"

#include <tuple>
#include <utility>
#include <vector>

namespace com::quorbel::io {

using platform::core::Dynamic;

namespace {

constexpr const char* ATTRIBUTE_VALUES_CLASS = "AttributeValues";

}  // namespace

// A decoded list or record is a view into the file's buffer, and scene files are dropped once
// read: what a value keeps is copied out into plain lists and maps.
Dynamic AttributeValues::detach(const Dynamic& value, int depth) {
    auto* object = dynamic_cast<::mbs::core::MbsObject*>(value.objectPointer());
    // Plain values leave here, before the depth test, so numbers in a list at depth 63 are kept
    // while a list in their place would be cut at 64.
    if (!object) return value;
    if (depth >= MAX_DEPTH) {
        TRACE_CLASS(ATTRIBUTE_VALUES_CLASS,
                    "a stored value nests more than " + std::to_string(MAX_DEPTH) + " lists deep; cut there");
        return Dynamic();
    }
    if (auto* list = dynamic_cast<::mbs::io::MbsDynamicList*>(object)) {
        std::vector<Dynamic> items;
        // The list is read to its end before any element is detached, so that no nested read falls
        // between two reads of this one.
        for (int i = 0, n = list->length(); i < n; ++i) items.push_back(list->readObject());
        Dynamic out = Dynamic::array();
        for (const auto& item : items) out.push(detach(item, depth + 1));
        return out;
    }
    auto* records = dynamic_cast<::mbs::io::MbsList*>(object);
    // A map inside a list uses two levels, one for the element and one here: in an outermost list
    // at depth 0, the element is at 1 and its map at 2. A map directly inside a map uses one.
    if (records && records->type == mbs::MbsMapElement::recordType()) return readMap(value, depth + 1);
    TRACE_CLASS(ATTRIBUTE_VALUES_CLASS, "a stored record value is not an attribute value; it reads as nothing");
    return Dynamic();
}

Dynamic AttributeValues::readList(const Dynamic& stored) {
    // Checked here because detach() would also accept a list of key/value records; an attribute
    // declared "list" must not come out as a map.
    if (!dynamic_cast<::mbs::io::MbsDynamicList*>(stored.objectPointer())) return Dynamic();
    return detach(stored, 0);
}

Dynamic AttributeValues::readMap(const Dynamic& stored) { return readMap(stored, 0); }

Dynamic AttributeValues::readMap(const Dynamic& stored, int depth) {
    auto* list = dynamic_cast<::mbs::io::MbsList*>(stored.objectPointer());
    // The record type is compared as well, since the cast to MbsMapElement below is unchecked and
    // other records would be misread.
    if (!list || list->type != mbs::MbsMapElement::recordType()) return Dynamic();
    if (depth >= MAX_DEPTH) {
        TRACE_CLASS(ATTRIBUTE_VALUES_CLASS,
                    "a map attribute nests more than " + std::to_string(MAX_DEPTH) + " maps deep; cut there");
        return Dynamic();
    }
    // Keys and values are copied out first: the list hands out one element view for all.
    std::vector<std::pair<std::string, Dynamic>> elements;
    for (int i = 0, n = list->length(); i < n; ++i) {
        auto* e = static_cast<mbs::MbsMapElement*>(list->getNextObject());
        elements.emplace_back(e->getKey(), e->getValue());
    }
    Dynamic out = Dynamic::map();
    for (auto& [key, value] : elements) {
        if (dynamic_cast<::mbs::io::MbsDynamicList*>(value.objectPointer())) {
            out.set(key, detach(value, depth + 1));
        } else if (dynamic_cast<::mbs::io::MbsList*>(value.objectPointer())) {
            out.set(key, readMap(value, depth + 1));
        } else {
            out.set(key, detach(value, depth + 1));
        }
    }
    return out;
}

Dynamic AttributeValues::convert(const std::string& type, const Dynamic& stored) {
    if (type == "list") return readList(stored);
    if (type == "map") return readMap(stored, 0);
    // Other type names still go through detach(), so a list stored under one of them is copied out
    // too and does not point into the file.
    return detach(stored, 0);
}

Dynamic AttributeValues::readAttribute(const std::string& type, mbs::MbsAttribute& record) {
    return convert(type, record.getValue());
}

Dynamic AttributeValues::readAttributeDef(const std::string& type, mbs::MbsAttributeDef& record) {
    return convert(type, record.getDefaultValue());
}

platform::core::StringMapPtr AttributeValues::readBehaviorProperties(
    ::mbs::io::MbsRecordList<mbs::MbsAttribute>& list) {
    // Copied out first: converting a value reads further records of the same file.
    std::vector<std::tuple<std::int32_t, std::string, Dynamic>> stored;
    for (auto* a : list) {
        stored.emplace_back(a->getId(), a->getType(), a->getValue());
    }
    auto out = std::make_shared<platform::core::StringMap>();
    for (auto& [id, type, value] : stored) out->set(std::to_string(id), convert(type, value));
    return out;
}

platform::core::StringMapPtr AttributeValues::readBehaviors(::mbs::io::MbsRecordList<mbs::MbsSnippet>& list) {
    auto out = std::make_shared<platform::core::StringMap>();
    for (auto* s : list) {
        // Disabled snippets are skipped before their properties are read. One that repeats an
        // earlier enabled ID therefore leaves the earlier instance in the map.
        if (!s->getEnabled()) continue;
        const std::int32_t id = s->getId();
        auto values = readBehaviorProperties(s->getProperties());
        out->set(std::to_string(id), Dynamic(std::make_shared<behavior::BehaviorInstance>(id, std::move(values))));
    }
    return out;
}

}  // namespace com::quorbel::io
