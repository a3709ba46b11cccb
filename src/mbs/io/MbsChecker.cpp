/*
 * Walks all values reachable from the root slot and throws at the first one that cannot be read or
 * breaks a rule. A slot names a type and leads to a primitive, a list or a record; lists and
 * records hand their elements and fields back to the same dispatcher, which may meet further
 * slots. One Walk object carries the nesting depth and the value budget through this recursion, so
 * both limits hold for the whole file and not per branch.
 */
#include "mbs/io/MbsChecker.h"

#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsListBase.h"
#include "mbs/io/MbsReader.h"
#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

#include <string>

namespace mbs::io {

using mbs::core::ComposedType;
using mbs::core::MbsType;
using mbs::core::MbsTypes;

namespace {

// The header's root slot follows four 4-byte integers: 4 * 4 = 16.
constexpr int ROOT = 16;

// The walk of MbsJson's dump without building anything: the same bounds, depth and value budget
// (shared or looping references cannot make it endless).
class Walk {
public:
    // Scales with the file: 100 bytes allow 4 * 100 + 1024 = 1424 counted values. It is 64-bit, so
    // the product cannot wrap.
    explicit Walk(MbsReader& r) : reader(r), budget(4 * r.size() + 1024) {}

    void slot(int address) {
        MbsType* type = reader.readTypecode(address);
        if (type == nullptr) throw corruptFile("dynamic value's typecode names no type", address);
        const int payload = address + MbsTypes::DYNAMIC_PAYLOAD;
        if (type == MbsTypes::DYNAMIC) throw corruptFile("a dynamic value holds the type dynamic", address);
        if (type == MbsTypes::LIST) return list(reader.readInt(payload), payload);
        if (MbsTypes::isPrimitive(type)) return value(type, payload, nullptr, nullptr);
        const int32_t record = reader.readInt(payload);
        if (record == 0) return;
        // Checks the whole record here, since the address comes from the file; the later test per
        // field looks at the field's start alone.
        if (!reader.contains(record, type->getSize())) {
            throw corruptFile("record " + type->getName() + " of " + std::to_string(type->getSize()) +
                                  " bytes runs past the end",
                              payload);
        }
        recordAt(type, record);
    }

private:
    // Holds one nesting level for as long as a record or list is being walked; leaving the scope,
    // also by an exception from inside, gives the level back.
    struct Level {
        Level(Walk& w, int address) : walk(w) {
            if (++w.depth > MbsChecker::MAX_DEPTH) throw corruptFile("values nested too deep", address);
            w.count(address);
        }
        ~Level() { --walk.depth; }
        Walk& walk;
    };

    void count(int address) {
        if (--budget < 0) throw corruptFile("more values than the file can hold", address);
    }

    // Takes the sum in 64 bits, so it is tested before it is narrowed: 2000000000 + 200000000
    // would not fit an int.
    int inside(int64_t at, int from) const {
        if (at < 0 || at > reader.size()) throw corruptFile("value outside the file", from);
        return int(at);
    }

    // Dispatches on the type at an address. The record and field serve the error text for strings
    // and are null for list elements and slot payloads.
    void value(MbsType* type, int address, const MbsType* record, const mbs::core::MbsField* field) {
        // The value read is dropped; the read is made for the error it can raise.
        if (type == MbsTypes::BOOLEAN) return count(address), void(reader.readBool(address));
        if (type == MbsTypes::INTEGER) return count(address), void(reader.readInt(address));
        if (type == MbsTypes::FLOAT) return count(address), void(reader.readFloat(address));
        if (type == MbsTypes::STRING) {
            count(address);
            if (!platform::core::Utf8::isValid(reader.readString(address))) {
                const std::string what = record && field ? "the string in field " + record->getName() + "." + field->getName()
                                                         : std::string("a string");
                throw corruptFile(what + " is not UTF-8", address);
            }
            return;
        }
        if (type == MbsTypes::LIST) return list(reader.readInt(address), address);
        if (type == MbsTypes::DYNAMIC) return slot(address);
        // A record as field or element lies in place at this address, while a slot holds a
        // record's address.
        recordAt(type, address);
    }

    void recordAt(MbsType* type, int address) {
        Level level(*this, address);
        auto* composed = dynamic_cast<ComposedType*>(type);
        if (composed == nullptr) throw corruptFile("a record of the type " + type->getName(), address);
        for (auto* field : composed->getAllFields()) {
            if (field->getType() == nullptr) {
                throw corruptFile("field " + field->getName() + " of " + type->getName() + " has no type", address);
            }
            value(field->getType(), inside(int64_t(address) + field->getAddress(), address), type, field);
        }
    }

    // Address 0 means an absent list and is valid. The second argument is where the reference was
    // found, used for error positions.
    void list(int32_t at, int from) {
        if (at == 0) return;
        Level level(*this, from);
        MbsListBase cursor(&reader, nullptr);
        cursor.setAddress(at);
        if (cursor.type == MbsTypes::LIST) throw corruptFile("a list of lists", at);
        for (int i = 0; i < cursor.length(); ++i) {
            // Computes each element's address from the index, so the cursor itself never moves.
            value(cursor.type, inside(cursor.elementAddress + int64_t(i) * cursor.elementSize, at), nullptr, nullptr);
        }
    }

    MbsReader& reader;
    int64_t budget;
    int depth = 0;
};

}  // namespace

void MbsChecker::check(MbsReader& reader) { Walk(reader).slot(ROOT); }

}  // namespace mbs::io
