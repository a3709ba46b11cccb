// The writing half of MbsIO: builds a record file in a growing buffer with its own string table
// (each distinct string stored once). Record views, their setters and list creators work on it;
// getBytes / writeFile give the file in the exact layout MbsReader reads.
//
//     MbsWriter w(Typedefs::get());
//     auto scene = w.create<MbsScene>();         // a record of the scene type, zero-filled
//     scene->setWidth(640);
//     auto& actors = scene->createActorInstances(2);
//     actors.getNextObject()->setAid(1);         // the cursor walks the new elements
//     w.setRoot(*scene);
//     w.writeFile("assets/data/scene-3.mbs");    // atomic: a crash leaves the old file whole
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "mbs/core/MbsTypedefSet.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/io/MbsDynamicHelper.h"
#include "mbs/io/MbsIO.h"
#include "mbs/io/MbsList.h"
#include "mbs/io/MbsListBase.h"
#include "mbs/io/MbsRecordList.h"

namespace mbs::io {

class MbsWriter : public MbsIO {
public:
    // `typedefSet` numbers the types written and gives the header's hash; not owned.
    explicit MbsWriter(mbs::core::MbsTypedefSet* typedefSet);

    // A new zero-filled record of type T, its view pointed at it.
    template <class T>
    std::shared_ptr<T> create() {
        auto view = std::make_shared<T>(this);
        view->allocateNew();
        return view;
    }
    // A new free-standing list of `length` elements: T is a record class (a list of records) or a
    // cursor class (MbsIntList, MbsDynamicList, ...). The cursor stands on the first element.
    template <class T>
    std::shared_ptr<std::conditional_t<std::is_base_of_v<MbsListBase, T>, T, MbsRecordList<T>>> createList(int length) {
        using Cursor = std::conditional_t<std::is_base_of_v<MbsListBase, T>, T, MbsRecordList<T>>;
        auto cursor = std::make_shared<Cursor>(this);
        cursor->allocateNew(length);
        return cursor;
    }
    // The file's root value: a record view, a list cursor, or a primitive value.
    void setRoot(const mbs::core::MbsObject& view) { header.setRoot(view); }
    void setRoot(const MbsDynamicHelper::Value& value) { header.setRoot(value); }
    // The header view, for the version, hash and type-table fields.
    mbs::core::header::MbsHeader& getHeader() { return header; }

    // The file in canonical layout: records laid out depth first from the root, strings in the
    // order first met, nothing unreachable kept. The same tree always gives the same bytes.
    std::vector<uint8_t> getBytes() const;
    // The buffer as allocated, with the string table appended.
    std::vector<uint8_t> getRawBytes() const;
    // Writes getBytes() to a temporary file beside `path`, flushes it and renames it over `path`.
    void writeFile(const std::string& path) const;
    // The same atomic write for bytes made elsewhere.
    static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

    bool readBool(int address) override;
    double readFloat(int address) override;
    int32_t readInt(int address) override;
    const std::string& readString(int address) override;
    void writeInt(int address, int32_t value) override;
    void writeBool(int address, bool value) override;
    void writeFloat(int address, double value) override;
    void writeString(int address, const std::string& value) override;
    bool isReader() const override { return false; }
    bool isWriter() const override { return true; }
    int allocate(int size) override;
    void writeTypecode(int address, const mbs::core::MbsType* type) override;
    mbs::core::MbsType* readTypecode(int address) override;
    bool contains(int64_t address, int64_t length) const override {
        return address >= 0 && length >= 0 && address + length <= int64_t(buffer.size());
    }

    int32_t stringIndex(const std::string& value);
    mbs::core::MbsTypedefSet* getTypedefSet() const { return typedefSet; }

private:
    uint8_t* at(int address, int length);

    mbs::core::MbsTypedefSet* typedefSet;
    std::vector<uint8_t> buffer;
    std::vector<std::string> strings;
    std::unordered_map<std::string, int32_t> stringIndices;
    mbs::core::header::MbsHeader header;
};

}  // namespace mbs::io
