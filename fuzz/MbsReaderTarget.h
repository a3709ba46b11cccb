// What the reader fuzzer does with one input, shared by the libFuzzer harness and the replay test
// that runs the kept inputs under tests/data/fuzz/mbs_reader in every build.
//
// Besides the JSON dump, it walks the root the way the engine's loader (com::quorbel::Data) and
// `gamedata dump` do: getRoot() whatever the dump said, dynamic slots (also through an object
// pool), list cursors of every kind, and every field of every record through the generated
// getters, plus a view placed by hand on each slot's record address. Only the record format and
// the record classes are linked, none of the engine's start-up code.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "com/quorbel/io/mbs/MbsResource.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsFieldVisitor.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"

namespace mbs_fuzz {

using Json = mbs::io::MbsJson::Json;

// Reads a file's root through the views and gives it in the JSON form MbsJson::dump gives, so a
// test can hold the views' inline reads to the reader's checked ones. Raises the reader's errors,
// and refuses nesting and value counts beyond what MbsJson refuses.
class ViewWalker : public mbs::core::MbsFieldVisitor {
public:
    explicit ViewWalker(mbs::io::MbsReader& r) : reader(r), budget(4 * r.size() + 1024) {}

    Json root() { return dynamic(reader.getRoot()); }

    Json dynamic(const platform::core::Dynamic& v) {
        count();
        if (v.isNull()) return nullptr;
        if (v.isBool()) return v.getBool();
        if (v.isInt()) return v.getInt();
        if (v.isFloat()) return number(v.getFloat());
        if (v.isString()) return v.getString();
        auto object = v.getObjectAs<mbs::core::MbsObject>();
        if (!object) throw platform::core::Error("a dynamic value that is no record view nor list");
        if (auto* list = dynamic_cast<mbs::io::MbsListBase*>(object.get())) return cursor(*list);
        // A record slot at address 0 is the JSON form's null.
        if (object->getAddress() == 0) return nullptr;
        return record(*object);
    }

    void value(const mbs::core::MbsField& f, bool v) override { (*out)[f.getName()] = v; }
    void value(const mbs::core::MbsField& f, int32_t v) override { (*out)[f.getName()] = v; }
    void value(const mbs::core::MbsField& f, double v) override { (*out)[f.getName()] = number(v); }
    void value(const mbs::core::MbsField& f, const std::string& v) override { (*out)[f.getName()] = v; }
    void dynamic(const mbs::core::MbsField& f, const platform::core::Dynamic& v) override {
        (*out)[f.getName()] = nest([&] { return dynamic(v); });
    }
    void record(const mbs::core::MbsField& f, mbs::core::MbsObject& v) override {
        (*out)[f.getName()] = nest([&] { return record(v); });
    }
    void list(const mbs::core::MbsField& f, mbs::io::MbsList& v) override { field(f, v); }
    void list(const mbs::core::MbsField& f, mbs::io::MbsIntList& v) override { field(f, v); }
    void list(const mbs::core::MbsField& f, mbs::io::MbsFloatList& v) override { field(f, v); }
    void list(const mbs::core::MbsField& f, mbs::io::MbsStringList& v) override { field(f, v); }
    void list(const mbs::core::MbsField& f, mbs::io::MbsBoolList& v) override { field(f, v); }
    void list(const mbs::core::MbsField& f, mbs::io::MbsDynamicList& v) override { field(f, v); }

private:
    static Json number(double v) {
        if (std::isnan(v)) return Json{{"$float", "nan"}};
        if (std::isinf(v)) return Json{{"$float", v > 0 ? "inf" : "-inf"}};
        return v;
    }

    void count() {
        if (--budget < 0) throw platform::core::Error("more values than the file can hold");
    }

    template <class F>
    Json nest(F&& read) {
        if (++depth > mbs::io::MbsJson::MAX_DEPTH) throw platform::core::Error("values nested too deep");
        Json* outer = out;
        Json v;
        try {
            v = read();
        } catch (...) {
            --depth;
            out = outer;
            throw;
        }
        --depth;
        out = outer;
        return v;
    }

    Json record(mbs::core::MbsObject& view) {
        count();
        Json r = Json::object();
        r["$type"] = view.getMbsType()->getName();
        out = &r;
        view.visitFields(*this);
        return r;
    }

    template <class Cursor>
    void field(const mbs::core::MbsField& f, Cursor& c) {
        (*out)[f.getName()] = c.getAddress() == 0 ? Json(nullptr) : nest([&] { return cursor(c); });
    }

    Json cursor(mbs::io::MbsListBase& c) {
        count();
        if (c.type == nullptr || c.type == mbs::core::MbsTypes::LIST)
            throw platform::core::Error("a list without an element type, or of lists");
        Json items = Json::array();
        const int n = c.length();
        if (auto* ints = dynamic_cast<mbs::io::MbsIntList*>(&c)) {
            for (int i = 0; i < n; ++i) items.push_back(ints->readInt()), count();
        } else if (auto* floats = dynamic_cast<mbs::io::MbsFloatList*>(&c)) {
            for (int i = 0; i < n; ++i) items.push_back(number(floats->readFloat())), count();
        } else if (auto* strings = dynamic_cast<mbs::io::MbsStringList*>(&c)) {
            for (int i = 0; i < n; ++i) items.push_back(strings->readString()), count();
        } else if (auto* bools = dynamic_cast<mbs::io::MbsBoolList*>(&c)) {
            for (int i = 0; i < n; ++i) items.push_back(bools->readBool()), count();
        } else if (auto* slots = dynamic_cast<mbs::io::MbsDynamicList*>(&c)) {
            const int first = slots->elementAddress;
            for (int i = 0; i < n; ++i) items.push_back(nest([&] { return dynamic(slots->readObject()); }));
            poolAndProbe(*slots, first);
        } else if (auto* records = dynamic_cast<mbs::io::MbsList*>(&c)) {
            for (int i = 0; i < n; ++i) items.push_back(nest([&] { return record(*records->getNextObject()); }));
        }
        if (n == 0 || c.type == mbs::core::MbsTypes::DYNAMIC)
            return Json{{"$list", c.type->getName()}, {"items", std::move(items)}};
        return items;
    }

    // The loader's road over the resource list: one pooled view per record type, and a resource
    // view placed by hand on whatever address each slot holds.
    void poolAndProbe(mbs::io::MbsDynamicList& slots, int first) {
        auto pool = mbs::io::MbsDynamicHelper::createObjectPool(&reader);
        com::quorbel::io::mbs::MbsResource probe(&reader);
        slots.elementAddress = first;
        for (int i = 0, n = slots.length(); i < n; ++i) {
            const int slot = slots.elementAddress;
            auto pooled = slots.readObjectUsingPool(pool).getObjectAs<mbs::core::MbsObject>();
            if (pooled && !dynamic_cast<mbs::io::MbsListBase*>(pooled.get())) (void)pooled->getMbsType()->getName();
            try {
                probe.setAddress(reader.readInt(slot + 4));
                (void)probe.getId();
                (void)probe.getName();
            } catch (const platform::core::Error&) {
                // A slot holding no resource record: the loader refuses the file the same way.
            }
        }
    }

    mbs::io::MbsReader& reader;
    int64_t budget;
    int depth = 0;
    Json* out = nullptr;
};

// Reads the input every way a caller can: both string modes, the stored-type path, the JSON dump
// and, whatever the dump said, the views' walk of the root. Errors of the reader are the
// expected outcome for bad input; anything else (a crash, a sanitizer report, another
// exception) is a bug.
inline void readAll(const uint8_t* data, size_t size) {
    using com::quorbel::io::mbs::Typedefs;
    const std::vector<uint8_t> bytes(data, data + size);
    const bool modes[][2] = {{false, true}, {false, false}, {true, false}};
    for (const auto& mode : modes) {
        mbs::io::MbsReader reader(Typedefs::get(), mode[0], mode[1]);
        try {
            reader.canRead(&bytes);
            reader.readData(bytes);
        } catch (const platform::core::Error&) {
            continue;
        }
        try {
            (void)mbs::io::MbsJson::dump(reader);
        } catch (const platform::core::Error&) {
        }
        try {
            ViewWalker(reader).root();
        } catch (const platform::core::Error&) {
        }
    }
}

}  // namespace mbs_fuzz
