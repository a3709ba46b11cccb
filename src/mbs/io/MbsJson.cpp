/*
 * Turns a record file into JSON and back. Dumper starts at the root slot and recurses: a typecode
 * selects a primitive, a list or a record, and record fields and list elements return to the same
 * dispatch by type. Builder mirrors that walk, taking the type from the JSON where the place is
 * dynamic and from the field table or list type elsewhere, and allocating blocks in the writer as
 * it meets them. Both must agree on the "$type", "$list" and "$float" forms and on the header and
 * root addresses, so a change to one side needs its match on the other.
 */
#include "mbs/io/MbsJson.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsListBase.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"

namespace mbs::io {

using mbs::core::ComposedType;
using mbs::core::MbsType;
using mbs::core::MbsTypes;
using platform::core::Error;
using Json = MbsJson::Json;

namespace {

// Element count in the first four bytes, element typecode in the next four. MbsListBase expects
// the same 8 bytes when it reads a list back.
const int LIST_HEADER = 8;

// JSON has no NaN or infinities; they travel as {"$float": "nan" | "inf" | "-inf"}.
Json floatJson(double v) {
    // As plain numbers these would come out of nlohmann's text output as null, and the float would
    // be lost on the way back.
    if (std::isnan(v)) return Json{{"$float", "nan"}};
    if (std::isinf(v)) return Json{{"$float", v > 0 ? "inf" : "-inf"}};
    return Json(v);
}

// Exactly one member is required, so an object with "$float" beside other keys falls through to
// the list and record checks.
bool isSpecialFloat(const Json& v) { return v.is_object() && v.size() == 1 && v.contains("$float"); }

// One instance serves one dump: the budget and depth run across the whole walk, and `where` grows
// and shrinks with the recursion.
class Dumper {
public:
    // The budget bounds work that depth alone does not. Thirty 24-byte lists, each with two
    // dynamic slots pointing at the next, take 720 bytes and 30 levels but unfold to over 2^30
    // values; their budget is 4 * 720 + 1024 = 3904.
    Dumper(MbsReader& r, bool utf8) : reader(r), budget(4 * r.size() + 1024), requireUtf8(utf8) {}

    // Reads the typecode first, since it decides what the payload means: the value itself for a
    // primitive, an address for a list or record.
    Json slot(int address) {
        MbsType* type = reader.readTypecode(address);
        if (type == nullptr) throw corruptFile("dynamic value's typecode names no type", address);
        int payload = address + MbsTypes::DYNAMIC_PAYLOAD;
        if (type == MbsTypes::DYNAMIC) throw Error("Can't create an instance of type dynamic");
        if (type == MbsTypes::LIST) return listAt(reader.readInt(payload), payload);
        if (MbsTypes::isPrimitive(type)) return value(type, payload);
        int32_t record = reader.readInt(payload);
        // A null record loses its type name here: Builder stores null as an absent list, which
        // dumps as null again.
        if (record == 0) return nullptr;
        // The address comes from the file, so the whole record must fit in the buffer before its
        // fields are walked. The error names the payload that held the address.
        if (!reader.contains(record, type->getSize()))
            throw corruptFile("record " + type->getName() + " of " + std::to_string(type->getSize()) +
                                  " bytes runs past the end",
                              payload);
        return recordAt(type, record);
    }

private:
    // Held for the duration of one record or list. It charges the budget as well as the depth, so
    // even empty records and lists cost one; the 257th nested level raises, which also ends
    // reference loops.
    struct Level {
        explicit Level(Dumper& d, int address) : dumper(d) {
            if (++d.depth > MbsJson::MAX_DEPTH) throw corruptFile("values nested too deep", address);
            if (--d.budget < 0) throw corruptFile("more values than the file can hold", address);
        }
        ~Level() { --dumper.depth; }
        Dumper& dumper;
    };

    // Reads a value whose type is already known, at its own address. The comma expressions charge
    // the budget before the read. A list field holds the list's address, while a record field lies
    // inline, so it recurses at the same address without following a reference.
    Json value(MbsType* type, int address) {
        if (type == MbsTypes::BOOLEAN) return count(address), Json(reader.readBool(address));
        if (type == MbsTypes::INTEGER) return count(address), Json(reader.readInt(address));
        if (type == MbsTypes::FLOAT) return count(address), floatJson(reader.readFloat(address));
        if (type == MbsTypes::STRING) return count(address), text(address);
        if (type == MbsTypes::LIST) return listAt(reader.readInt(address), address);
        if (type == MbsTypes::DYNAMIC) return slot(address);
        return recordAt(type, address);
    }

    // Stored layouts can place fields anywhere; keep every sum a valid address.
    int inside(int64_t at, int from) {
        // The sum arrives in 64 bits and is tested before it is narrowed: 2147483640 + 16 is
        // refused instead of wrapping to a negative address. Only the start of the value is
        // tested, and a start equal to the file size passes.
        if (at < 0 || at > reader.size()) throw corruptFile("value outside the file", from);
        return int(at);
    }

    // Where a value sits, for the messages that must name a field: the innermost record field or
    // list element being read.
    struct Where {
        const MbsType* record;
        const mbs::core::MbsField* field;
        int list;
        int index;
    };
    // Pops in the destructor, so the entry goes away on every exit and the back of `where` is the
    // innermost place again.
    struct Within {
        Within(Dumper& d, Where w) : dumper(d) { d.where.push_back(w); }
        ~Within() { dumper.where.pop_back(); }
        Dumper& dumper;
    };

    // Strings are kept byte for byte unless UTF-8 is required; then a trial serialization serves
    // as the check, because nlohmann raises type_error on invalid UTF-8 when it dumps.
    Json text(int address) {
        const std::string& s = reader.readString(address);
        if (requireUtf8) {
            try {
                (void)Json(s).dump();
            } catch (const Json::type_error& e) {
                // The library's message opens with a bracketed exception id; the text after "] "
                // is kept, or the whole message if that mark is missing.
                std::string why = e.what();
                why = why.substr(why.find("] ") == std::string::npos ? 0 : why.find("] ") + 2);
                char hex[32];
                std::snprintf(hex, sizeof hex, "0x%x", unsigned(address));
                throw Error("Can't dump mbs as JSON: " + describe() + " at address " + hex + " is not UTF-8 (" + why +
                            "); JSON text holds UTF-8 only: mend the text where the file was made");
            }
        }
        return Json(s);
    }

    // Tells a field from a list element by `field`, which is null for elements. A string in a
    // dynamic slot pushes no entry of its own, so it is named by the field or element that holds
    // the slot.
    std::string describe() const {
        if (where.empty()) return "the root string";
        const Where& w = where.back();
        if (w.field != nullptr) return "the string in field " + w.record->getName() + "." + w.field->getName();
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%x", unsigned(w.list));
        return "string " + std::to_string(w.index) + " of the list at " + hex;
    }

    // For primitives, which need a budget charge but no depth.
    void count(int address) {
        if (--budget < 0) throw corruptFile("more values than the file can hold", address);
    }

    // Writes "$type" first, then the fields in table order, which ordered_json keeps. Builder
    // needs that name to pick a type in a dynamic slot, and checks it against the expected type
    // elsewhere.
    Json recordAt(MbsType* type, int address) {
        Level level(*this, address);
        auto* composed = dynamic_cast<ComposedType*>(type);
        if (composed == nullptr) throw Error("Can't create an instance of type " + type->getName());
        Json out = Json::object();
        out["$type"] = type->getName();
        for (auto* field : composed->getAllFields()) {
            if (field->getType() == nullptr)
                throw corruptFile("field " + field->getName() + " of " + type->getName() + " has no type", address);
            Within within(*this, {type, field, 0, 0});
            out[field->getName()] = value(field->getType(), inside(int64_t(address) + field->getAddress(), address));
        }
        return out;
    }

    // `list` is the list's address and `where` the place that refers to it, used in the nesting
    // and budget errors. An absent list returns before Level, so it costs neither depth nor
    // budget.
    Json listAt(int32_t list, int where) {
        if (list == 0) return nullptr;
        Level level(*this, where);
        MbsListBase cursor(&reader, nullptr);
        // Checks the header and that all elements fit in the buffer, and raises otherwise; the
        // loop below relies on the type, length and element size it sets.
        cursor.setAddress(list);
        if (cursor.type == MbsTypes::LIST) throw Error("Can't create an instance of type list");
        Json items = Json::array();
        for (int i = 0; i < cursor.length(); ++i) {
            Within within(*this, {nullptr, nullptr, list, i});
            // Computes each address from the first element instead of stepping the cursor. The
            // product is 64-bit, so it cannot wrap before `inside` tests it.
            items.push_back(value(cursor.type, inside(cursor.elementAddress + int64_t(i) * cursor.elementSize, list)));
        }
        // Only an empty list or one of dynamic values hides its element type from its items.
        if (cursor.length() == 0 || cursor.type == MbsTypes::DYNAMIC)
            return Json{{"$list", cursor.type->getName()}, {"items", std::move(items)}};
        return items;
    }

    MbsReader& reader;
    int64_t budget;
    bool requireUtf8;
    int depth = 0;
    std::vector<Where> where;
};

// Writes through addresses, not pointers, so they stay good while the writer's buffer grows. The
// order of allocate calls decides where blocks land, so reordering them changes the bytes
// produced.
class Builder {
public:
    Builder(MbsWriter& w, mbs::core::MbsTypedefSet* set) : writer(w) {
        // If two types share a name, the later one in the set wins.
        for (MbsType* t : set->getTypes()) byName[t->getName()] = t;
    }

    // The JSON's own shape picks the stored type: 3 becomes an integer, 3.0 a float, an array or
    // "$list" object a list. `path` is carried only for error messages.
    void slot(int address, const Json& v, const std::string& path) {
        int payload = address + MbsTypes::DYNAMIC_PAYLOAD;
        Depth d(*this, path);
        if (v.is_null()) {
            // Null is stored as a list at address 0, which Dumper reads back as null.
            writer.writeTypecode(address, MbsTypes::LIST);
            writer.writeInt(payload, 0);
        } else if (v.is_boolean()) {
            writer.writeTypecode(address, MbsTypes::BOOLEAN);
            writer.writeBool(payload, v.get<bool>());
        } else if (v.is_number_integer()) {
            writer.writeTypecode(address, MbsTypes::INTEGER);
            // Whole numbers outside 32 bits raise here; they are not turned into floats.
            writer.writeInt(payload, integer(v, path));
        } else if (v.is_number_float() || isSpecialFloat(v)) {
            writer.writeTypecode(address, MbsTypes::FLOAT);
            writer.writeFloat(payload, number(v, path));
        } else if (v.is_string()) {
            writer.writeTypecode(address, MbsTypes::STRING);
            writer.writeString(payload, v.get<std::string>());
        } else if (v.is_array() || (v.is_object() && v.contains("$list"))) {
            writer.writeTypecode(address, MbsTypes::LIST);
            int list = this->list(v, path);
            writer.writeInt(payload, list);
        } else if (v.is_object() && v.contains("$type")) {
            ComposedType* type = recordType(v, path);
            // The record's block is allocated before its fields are filled, so blocks its fields
            // need are allocated after it.
            int record = writer.allocate(type->getSize());
            fill(type, record, v, path);
            writer.writeTypecode(address, type);
            writer.writeInt(payload, record);
        } else {
            fail(path, "expected a value, a list or a record with \"$type\"");
        }
    }

private:
    // Taken by slots, lists and inline records. A list inside a dynamic slot therefore uses two
    // levels, a record in a slot only one.
    struct Depth {
        Depth(Builder& b, const std::string& path) : builder(b) {
            if (++b.depth > MbsJson::MAX_DEPTH) b.fail(path, "nested too deep");
        }
        ~Depth() { --builder.depth; }
        Builder& builder;
    };

    [[noreturn]] void fail(const std::string& path, const std::string& what) {
        throw Error("Can't build mbs: " + path + ": " + what);
    }

    int32_t integer(const Json& v, const std::string& path) {
        if (!v.is_number_integer()) fail(path, "expected an integer");
        // nlohmann keeps non-negative parsed integers as unsigned. They are compared unsigned
        // because 18446744073709551615 read as int64_t would become -1 and pass the range test.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT32_MAX)
                                   : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
            fail(path, "integer out of 32-bit range");
        return int32_t(v.get<int64_t>());
    }

    // Whole numbers are accepted too, so a float field may be written as 3.
    double number(const Json& v, const std::string& path) {
        if (isSpecialFloat(v)) {
            const Json& s = v["$float"];
            if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
            if (s == "inf") return std::numeric_limits<double>::infinity();
            if (s == "-inf") return -std::numeric_limits<double>::infinity();
            fail(path, "\"$float\" must be \"nan\", \"inf\" or \"-inf\"");
        }
        if (!v.is_number()) fail(path, "expected a number");
        return v.get<double>();
    }

    MbsType* typeNamed(const Json& name, const std::string& path) {
        if (!name.is_string()) fail(path, "a type name must be a string");
        auto it = byName.find(name.get<std::string>());
        if (it == byName.end()) fail(path, "unknown type \"" + name.get<std::string>() + "\"");
        return it->second;
    }

    // Callers test that "$type" is present first: indexing a const Json by a missing key is
    // undefined.
    ComposedType* recordType(const Json& v, const std::string& path) {
        auto* type = dynamic_cast<ComposedType*>(typeNamed(v["$type"], path));
        if (type == nullptr) fail(path, "\"$type\" must name a record type");
        return type;
    }

    // The value of a field or list element whose type the schema gives, into space already made.
    void value(MbsType* type, int address, const Json& v, const std::string& path) {
        if (type == MbsTypes::BOOLEAN) {
            if (!v.is_boolean()) fail(path, "expected a boolean");
            writer.writeBool(address, v.get<bool>());
        } else if (type == MbsTypes::INTEGER) {
            writer.writeInt(address, integer(v, path));
        } else if (type == MbsTypes::FLOAT) {
            writer.writeFloat(address, number(v, path));
        } else if (type == MbsTypes::STRING) {
            if (!v.is_string()) fail(path, "expected a string");
            writer.writeString(address, v.get<std::string>());
        } else if (type == MbsTypes::LIST) {
            // The field holds only the address; the list gets a block of its own, and null is
            // stored as 0.
            int list = v.is_null() ? 0 : this->list(v, path);
            writer.writeInt(address, list);
        } else if (type == MbsTypes::DYNAMIC) {
            slot(address, v, path);
        } else {
            auto* composed = dynamic_cast<ComposedType*>(type);
            if (composed == nullptr) fail(path, "no value can have type " + type->getName());
            Depth d(*this, path);
            fill(composed, address, v, path);
        }
    }

    // Fills a record into space the caller has made. "$type" is optional here because the caller
    // already knows the type, but if given it must name that same type.
    void fill(ComposedType* type, int address, const Json& v, const std::string& path) {
        if (!v.is_object()) fail(path, "expected a " + type->getName() + " record");
        if (v.contains("$type") && recordType(v, path) != type)
            fail(path, "expected a " + type->getName() + " record, not " + v["$type"].get<std::string>());
        auto fields = type->getAllFields();
        // Unknown keys are refused before any field is written, so a misspelled name raises
        // instead of silently leaving the field at its neutral value.
        for (auto& [key, item] : v.items()) {
            if (key == "$type") continue;
            bool known = false;
            for (auto* f : fields) known = known || f->getName() == key;
            if (!known) fail(path, type->getName() + " has no field \"" + key + "\"");
        }
        // Follows the field table, not the document's key order, so shuffling the keys in the JSON
        // does not change the order of allocation.
        for (auto* f : fields) {
            std::string at = path + "." + f->getName();
            auto it = v.find(f->getName());
            if (it != v.end()) {
                value(f->getType(), address + f->getAddress(), *it, at);
            } else {
                // A field left out holds its neutral value, never whatever string 0 happens to be.
                MbsType* t = f->getType();
                // Inline records recurse with an empty object so that their own strings and
                // dynamic slots are set too. Booleans, numbers and lists are not written and stay
                // as allocate left them.
                if (t == MbsTypes::STRING) writer.writeString(address + f->getAddress(), "");
                else if (t == MbsTypes::DYNAMIC) slot(address + f->getAddress(), nullptr, at);
                else if (auto* inner = dynamic_cast<ComposedType*>(t)) fill(inner, address + f->getAddress(), Json::object(), at);
            }
        }
    }

    // Serves plain arrays, which carry no element type. An empty array is refused first, since
    // every flag would otherwise stay true and it would pass as booleans.
    MbsType* inferElementType(const Json& items, const std::string& path) {
        if (items.empty()) fail(path, "an empty list needs its element type: {\"$list\": TYPE, \"items\": []}");
        bool allBool = true, allInt = true, allNumber = true, allString = true, allRecord = true;
        for (const Json& i : items) {
            allBool = allBool && i.is_boolean();
            allInt = allInt && i.is_number_integer();
            allNumber = allNumber && (i.is_number() || isSpecialFloat(i));
            allString = allString && i.is_string();
            allRecord = allRecord && i.is_object() && i.contains("$type");
        }
        if (allBool) return MbsTypes::BOOLEAN;
        // Integers are tested before numbers because they satisfy both: [1, 2] gives INTEGER, [1,
        // 2.5] gives FLOAT.
        if (allInt) return MbsTypes::INTEGER;
        if (allNumber) return MbsTypes::FLOAT;
        if (allString) return MbsTypes::STRING;
        // Only the first record is looked up; a later one with another "$type" raises in fill.
        if (allRecord) return recordType(items[0], path + "[0]");
        fail(path, "the element type can't be told from mixed items: write {\"$list\": TYPE, \"items\": [...]}");
    }

    // Builds the block and returns its address; the caller stores that address. Three integers
    // take 8 + 3 * 4 = 20 bytes, with elements at offsets 8, 12 and 16.
    int list(const Json& v, const std::string& path) {
        Depth d(*this, path);
        const Json* items = &v;
        MbsType* type = nullptr;
        if (v.is_object()) {
            type = typeNamed(v["$list"], path);
            auto it = v.find("items");
            if (it == v.end() || !it->is_array()) fail(path, "\"items\" must be an array");
            items = &*it;
        } else if (v.is_array()) {
            type = inferElementType(v, path);
        } else {
            fail(path, "expected a list");
        }
        // Only direct nesting is refused. Lists can still sit inside a list of dynamic values,
        // where each slot holds an address.
        if (type == MbsTypes::LIST) fail(path, "lists of lists can't be stored");
        // Computed in 64 bits so that a huge count fails the limit instead of wrapping to a small
        // allocation. Passing it also keeps the int offsets in the loop in range.
        int64_t bytes = LIST_HEADER + int64_t(items->size()) * type->getSize();
        if (bytes > INT32_MAX) fail(path, "list too long");
        int address = writer.allocate(int(bytes));
        writer.writeInt(address, int32_t(items->size()));
        writer.writeTypecode(address + 4, type);
        for (size_t i = 0; i < items->size(); ++i)
            value(type, address + LIST_HEADER + int(i) * type->getSize(), (*items)[i],
                  path + "[" + std::to_string(i) + "]");
        return address;
    }

    MbsWriter& writer;
    std::map<std::string, MbsType*> byName;
    int depth = 0;
};

}  // namespace

// Reads the two header integers and the root slot at fixed addresses; bytes 8 to 15 are not
// carried into the JSON.
Json MbsJson::dump(MbsReader& reader, bool requireUtf8) {
    Json out = Json::object();
    out["version"] = reader.readInt(0);
    out["typeTableHash"] = reader.readInt(4);
    out["root"] = Dumper(reader, requireUtf8).slot(16);
    return out;
}

// Refuses unknown top-level members, then writes the header and the root. A missing version
// becomes 1, a missing hash the set's own, and a missing root null.
std::vector<uint8_t> MbsJson::build(const Json& json, mbs::core::MbsTypedefSet* set) {
    if (!json.is_object()) throw Error("Can't build mbs: the document must be an object");
    for (auto& [key, item] : json.items())
        if (key != "version" && key != "typeTableHash" && key != "root")
            throw Error("Can't build mbs: unknown member \"" + key + "\"");
    MbsWriter writer(set);
    auto header = [&](const char* key, int32_t fallback) -> int32_t {
        auto it = json.find(key);
        if (it == json.end()) return fallback;
        if (!it->is_number_integer()) throw Error(std::string("Can't build mbs: ") + key + " must be an integer");
        return it->get<int32_t>();
    };
    writer.getHeader().setVersion(header("version", 1));
    writer.getHeader().setTypeTableHash(header("typeTableHash", set->getHash()));
    Builder builder(writer, set);
    auto root = json.find("root");
    // Must be the address dump starts from.
    builder.slot(16, root == json.end() ? Json(nullptr) : *root, "root");
    return writer.getRawBytes();
}

}  // namespace mbs::io
