// The reader of one record file held in memory: checks the header's version and schema hash,
// prepares the string and type tables, and answers every read in place. Every read is checked
// against the buffer and the tables: a corrupt or truncated file raises, never reads outside.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsTypedefSet.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/core/reflect/SubstituteType.h"
#include "mbs/io/MbsDynamicHelper.h"
#include "mbs/io/MbsIO.h"

namespace mbs::io {

class MbsReader : public MbsIO {
public:
    // `typedefSet` is not owned and must outlive the reader.
    MbsReader(mbs::core::MbsTypedefSet* typedefSet, bool readStoredTypeInformation, bool initStringList);

    // Takes the file's bytes; raises "Can't read mbs. Wrong version.", "Can't read mbs. Wrong
    // typedef info." or a "Corrupt file" error. Call once before any read.
    void readData(std::vector<uint8_t> bytes);
    // The header's root value: a record view, a list cursor or a primitive; new objects each call.
    MbsDynamicHelper::Value getRoot();
    const std::vector<mbs::core::MbsType*>& getTypeTable() const { return typeTable; }
    mbs::core::MbsTypedefSet* getTypedefSet() const { return typedefSet; }
    int64_t size() const { return int64_t(data.size()); }

    // Whether a reader with this set and these flags could read the bytes: nothing, or the first
    // reason it could not. Leaves the reader without data.
    std::optional<std::string> canRead(const std::vector<uint8_t>* bytes);
    std::optional<std::string> canReadFile(const std::string& path);
    // Moves the own fields of a compiled type to the offsets the file's stored type table gives.
    void reconfigureComposition(mbs::core::ComposedType* type);

    bool readBool(int address) override;
    double readFloat(int address) override;
    int32_t readInt(int address) override;
    const std::string& readString(int address) override;
    void writeInt(int address, int32_t value) override;
    void writeBool(int address, bool value) override;
    void writeFloat(int address, double value) override;
    void writeString(int address, const std::string& value) override;
    bool isReader() const override { return true; }
    bool isWriter() const override { return false; }
    int allocate(int size) override;
    void writeTypecode(int address, const mbs::core::MbsType* type) override;
    mbs::core::MbsType* readTypecode(int address) override;
    bool contains(int64_t address, int64_t length) const override {
        return address >= 0 && length >= 0 && address + length <= int64_t(data.size());
    }

private:
    uint32_t readU32(int address, const char* what) const {
        if (!contains(address, 4)) outOfBounds(address, 4, what);
        const uint8_t* p = data.data() + address;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    [[noreturn]] void outOfBounds(int64_t address, int length, const char* what) const;
    void dropLent();
    const std::string& decodeString(int32_t index);
    void readStoredTypes();

    mbs::core::MbsTypedefSet* typedefSet;
    bool readStoredTypeInformation;
    bool initStringList;
    std::vector<uint8_t> data;
    std::vector<std::string> stringTable;
    std::vector<bool> decoded;
    int32_t stringTableAddress = 0;
    std::vector<mbs::core::MbsType*> typeTable;
    std::map<std::string, mbs::core::MbsType*> subTypeMap;
    std::vector<std::unique_ptr<mbs::core::reflect::SubstituteType>> substituteTypes;
    mbs::core::header::MbsHeader header;
};

}  // namespace mbs::io
