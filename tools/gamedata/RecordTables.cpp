/*
 * Converts values, integer lists and points between the content model and the engine's record
 * objects, in both directions. The two value functions mirror each other: writing recurses into a
 * container, builds a list in the writer for it and passes that list to a callback, while reading
 * recurses through the record lists and returns a Value tree. The list helpers move through the
 * cursor of the list they are given, so the caller supplies one of the right length that has not
 * been walked yet.
 */
#include "RecordTables.h"

#include <stdexcept>

namespace gamedata {

using ::mbs::core::MbsObject;
using ::mbs::io::MbsDynamicHelper;
using ::mbs::io::MbsDynamicList;

// Each value ends in one call of one callback: null and primitives go to `primitive`, lists and
// maps to `view`. For [1, [2]] the outer list gets two slots, 1 is written to the first, then a
// one-slot list is built and its view goes to the second.
void RecordOut::value(const Value& v, const std::function<void(const MbsDynamicHelper::Value&)>& primitive,
                      const std::function<void(const MbsObject&)>& view) {
    switch (v.kind) {
        case Value::Kind::Null: primitive(MbsDynamicHelper::Value()); break;
        case Value::Kind::Bool: primitive(v.b); break;
        case Value::Kind::Int: primitive(v.i); break;
        case Value::Kind::Float: primitive(static_cast<double>(v.f)); break;
        case Value::Kind::String: primitive(v.s); break;
        case Value::Kind::List: {
            // The shared pointer keeps the new cursor alive until the slot is written.
            auto list = writer.createList<MbsDynamicList>(lengthOf(v.list));
            for (auto& e : v.list)
                value(e, [&](const MbsDynamicHelper::Value& p) { list->writeObject(p); },
                      [&](const MbsObject& o) { list->writeObject(o); });
            list->setAddress(list->getAddress());
            view(*list);
            break;
        }
        case Value::Kind::Map: {
            auto list = writer.createList<rec::MbsMapElement>(lengthOf(v.map));
            for (auto& [k, e] : v.map) {
                rec::MbsMapElement* m = list->getNextObject();
                m->setKey(k);
                value(e, [&](const MbsDynamicHelper::Value& p) { m->setValue(p); },
                      [&](const MbsObject& o) { m->setValue(o); });
            }
            list->setAddress(list->getAddress());
            view(*list);
            break;
        }
    }
}

// Nested values deeper than this are taken as a loop in a damaged file.
constexpr int kMaxDepth = 64;

Value RecordIn::value(const MbsDynamicHelper::Value& v, int depth) const {
    // The outermost value has depth 0, so a primitive inside 64 lists is still read and one inside
    // 65 throws.
    if (depth > kMaxDepth) throw std::runtime_error(path + ": values nested more than " + std::to_string(kMaxDepth) + " deep");
    if (v.isNull()) return Value{};
    if (v.isBool()) return Value::boolean(v.getBool());
    if (v.isInt()) return Value::integer(v.getInt());
    if (v.isFloat()) return Value::real(v.getFloat());
    if (v.isString()) return Value::text(v.getString());
    const std::shared_ptr<MbsObject> o = v.getObjectAs<MbsObject>();
    if (auto* list = dynamic_cast<MbsDynamicList*>(o.get())) {
        Value out;
        out.kind = Value::Kind::List;
        for (int k = 0, n = list->length(); k < n; ++k) out.list.push_back(value(list->readObject(), depth + 1));
        return out;
    }
    // A list of another record type, or an object that is no list, falls through to the throw.
    auto* list = dynamic_cast<::mbs::io::MbsList*>(o.get());
    if (list && list->type == rec::MbsMapElement::recordType()) {
        Value out;
        out.kind = Value::Kind::Map;
        for (int k = 0, n = list->length(); k < n; ++k) {
            auto* e = static_cast<rec::MbsMapElement*>(list->getNextObject());
            std::string key = e->getKey();
            // Entries are appended, so record order and repeated keys are kept.
            out.map.emplace_back(std::move(key), value(e->getValue(), depth + 1));
        }
        return out;
    }
    throw std::runtime_error(path + ": a value is neither a primitive, a list nor a map");
}

void putInts(::mbs::io::MbsIntList& list, const std::vector<int32_t>& values) {
    for (int32_t v : values) list.writeInt(v);
}

std::vector<int32_t> getInts(::mbs::io::MbsIntList& list) {
    std::vector<int32_t> out;
    for (int k = 0, n = list.length(); k < n; ++k) out.push_back(list.readInt());
    return out;
}

void putPoint(rec::MbsPoint& p, const Point& v) {
    p.setX(v.x);
    p.setY(v.y);
}

// Braces reject a narrowing from double to float, hence the casts.
Point getPoint(rec::MbsPoint& p) { return Point{static_cast<float>(p.getX()), static_cast<float>(p.getY())}; }

void putPoints(::mbs::io::MbsRecordList<rec::MbsPoint>& list, const std::vector<Point>& points) {
    for (auto& p : points) putPoint(*list.getNextObject(), p);
}

std::vector<Point> getPoints(::mbs::io::MbsRecordList<rec::MbsPoint>& list) {
    std::vector<Point> out;
    // Each point is copied out before the cursor moves on.
    for (int k = 0, n = list.length(); k < n; ++k) out.push_back(getPoint(*list.getNextObject()));
    return out;
}

}  // namespace gamedata
