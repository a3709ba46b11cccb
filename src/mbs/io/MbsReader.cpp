/*
 * Gives checked access by address to one record file held in memory. readData must come first: it
 * takes the bytes, tests the header, then prepares the string and type tables that readString and
 * readTypecode index. The header view reads through this same reader, so its fields pass the same
 * bounds checks. Strings are decoded at load or on first use, and types come from the typedef set
 * or from the table stored in the file. Bad bytes end in a thrown Error, as do the write methods
 * and allocate.
 */
#include "mbs/io/MbsReader.h"

#include <bit>
#include <cstdio>

#include "mbs/core/MbsTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsTypeInfo.h"
#include "platform/io/Files.h"

namespace mbs::io {

using mbs::core::MbsType;
using mbs::core::MbsTypes;
using platform::core::Error;

// Negative addresses are printed in decimal and others in hex, so -4 stays "-4" while 26 becomes
// "0x1a".
platform::core::Error corruptFile(const std::string& what, int64_t address) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<long long>(address));
    return Error("Can't read mbs. Corrupt file: " + what + " at address " + (address < 0 ? std::to_string(address) : hex));
}

// The sum is made in 64 bits, so it cannot wrap before the range test: 2147483000 + 1000 gives
// 2147484000, which is past INT32_MAX and throws. A negative result that fits in 32 bits passes
// here and is left to the bounds check of the read.
int addressAt(int64_t base, int64_t offset) {
    const int64_t sum = base + offset;
    if (sum < INT32_MIN || sum > INT32_MAX)
        throw corruptFile("address " + std::to_string(base) + " + " + std::to_string(offset) +
                              " lies beyond the 32-bit range of record files",
                          base);
    return int(sum);
}

namespace {
const char* const WRITE_ERROR = "Can't write on an MBS reader";
const char* const ALLOCATE_ERROR = "Can't allocate on an MBS reader";
const int HEADER_SIZE = 24;
const int FIELD_INFO_SIZE = 12;

// The bytes are widened to unsigned before shifting, so a first byte of 0x80 or more does not
// shift into a signed int's sign bit. Bytes 00 00 01 02 give 258.
int32_t bigEndian(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}
}  // namespace

MbsReader::MbsReader(mbs::core::MbsTypedefSet* set, bool storedTypes, bool stringsAtLoad)
    : typedefSet(set), readStoredTypeInformation(storedTypes), initStringList(stringsAtLoad), header(this) {}

void MbsReader::outOfBounds(int64_t address, int length, const char* what) const {
    throw corruptFile(std::string(what) + " of " + std::to_string(length) + " bytes outside the " +
                          std::to_string(data.size()) + "-byte file",
                      address);
}

void MbsReader::dropLent() {
    // A new epoch: views placed on the old bytes go back to the checked reads.
    const uint64_t epoch = lent.epoch + 1;
    // The reset would also put the epoch back to its default, a number that older views may hold,
    // so it is saved first and restored one higher.
    lent = Direct{};
    lent.epoch = epoch;
}

void MbsReader::readData(std::vector<uint8_t> bytes) {
    // Must run before the vector is replaced, because lent still points into the old bytes.
    dropLent();
    data = std::move(bytes);
    stringTable.clear();
    decoded.clear();
    typeTable.clear();
    subTypeMap.clear();
    substituteTypes.clear();
    if (data.size() < size_t(HEADER_SIZE))
        throw corruptFile("the " + std::to_string(HEADER_SIZE) + "-byte header runs past the end of the " +
                              std::to_string(data.size()) + "-byte file",
                          0);
    // Addresses in a file are 32-bit: past that every sum of a checked address and a size
    // could wrap.
    if (data.size() > size_t(INT32_MAX))
        throw corruptFile("the " + std::to_string(data.size()) + "-byte file is larger than the " +
                              std::to_string(INT32_MAX) + " bytes record files can address",
                          0);
    // The bytes keep their place from here until dropLent runs again, so a raw pointer to them can
    // be lent. MbsWriter, whose buffer moves as it grows, does not set the settled flag.
    lent.bytes = data.data();
    lent.size = int64_t(data.size());
    lent.settled = true;
    header.setAddress(0);
    if (header.getVersion() != 1) throw Error("Can't read mbs. Wrong version.");
    // The hash must match even when the stored types are to be read, since this test comes before
    // that choice.
    if (header.getTypeTableHash() != typedefSet->getHash()) throw Error("Can't read mbs. Wrong typedef info.");

    stringTableAddress = header.getStringTablePointer();
    int32_t count = readInt(stringTableAddress);
    if (count < 0) throw corruptFile("string table of " + std::to_string(count) + " strings", stringTableAddress);
    // The product is taken in 64 bits: a count of 1073741824 times 4 would wrap to 0 in 32 bits
    // and pass.
    if (!contains(int64_t(stringTableAddress) + 4, int64_t(count) * 4))
        throw corruptFile("string table of " + std::to_string(count) + " strings runs past the end", stringTableAddress);
    // Sized once for the whole table. decodeString then fills the slots in place, so references to
    // them and the lent pointer stay good until the next readData.
    stringTable.assign(size_t(count), std::string());
    decoded.assign(size_t(count), false);
    if (initStringList)
        for (int32_t i = 0; i < count; ++i) decodeString(i);

    if (readStoredTypeInformation) {
        readStoredTypes();
    } else {
        const auto& types = typedefSet->getTypes();
        // Slots are indexed by typecode, which relies on the set numbering its types from 0 to
        // types.size() - 1.
        typeTable.assign(types.size(), nullptr);
        for (MbsType* t : types) typeTable[size_t(typedefSet->getTypecode(t))] = t;
    }
    // The string table is lent only when it is decoded whole.
    if (initStringList) {
        // Without this loan MbsStringList falls back to readString, which decodes the string when
        // asked.
        lent.strings = stringTable.data();
        lent.stringCount = uint32_t(stringTable.size());
    }
}

// The index must already be in range; readString and the loading loop see to that. The table holds
// its count, then one 4-byte address per string, so string 2 has its entry at table + 12. That
// address leads to a length followed by the text: with address 100 and length 5, the text fills
// bytes 104 to 108. A separate flag marks decoded strings because an empty text is a valid result.
const std::string& MbsReader::decodeString(int32_t index) {
    if (!decoded[size_t(index)]) {
        int32_t at = int32_t(readU32(stringTableAddress + 4 * (index + 1), "string table entry"));
        int32_t length = int32_t(readU32(at, "string length"));
        if (length < 0)
            throw corruptFile("string " + std::to_string(index) + " of length " + std::to_string(length), at);
        if (!contains(int64_t(at) + 4, length))
            throw corruptFile("string " + std::to_string(index) + " of " + std::to_string(length) +
                                  " bytes runs past the end",
                              at);
        const char* text = reinterpret_cast<const char*>(data.data()) + at + 4;
        stringTable[size_t(index)].assign(text, size_t(length));
        // Set last, so a string that raised an error is tried again, and raises again, on the next
        // read.
        decoded[size_t(index)] = true;
    }
    return stringTable[size_t(index)];
}

// Builds the type table in two passes. The first makes one entry per stored type, in file order,
// because a typecode is a position in this table. The second links the substitutes through the
// finished name map, so a name that stands later in the table can be found too.
void MbsReader::readStoredTypes() {
    using mbs::core::header::MbsFieldInfo;
    using mbs::core::header::MbsTypeInfo;
    using mbs::core::reflect::SubstituteField;
    using mbs::core::reflect::SubstituteType;

    int32_t table = header.getTypeTablePointer();
    int32_t count = readInt(table);
    if (count < 0 || !contains(int64_t(table) + 4, int64_t(count) * 4))
        throw corruptFile("stored type table of " + std::to_string(count) + " types", table);
    typeTable.assign(size_t(count), nullptr);
    // A stored type with one of these six names maps to the shared built-in object instead of a
    // substitute.
    std::map<std::string, MbsType*> primitives;
    for (MbsType* t : {MbsTypes::BOOLEAN, MbsTypes::INTEGER, MbsTypes::FLOAT, MbsTypes::STRING, MbsTypes::LIST,
                       MbsTypes::DYNAMIC})
        primitives[t->getName()] = t;

    // One view of each kind is moved from record to record, so what is needed from a record must
    // be read before the next setAddress.
    MbsTypeInfo info(this);
    MbsFieldInfo field(this);
    for (int32_t i = 0; i < count; ++i) {
        info.setAddress(readInt(table + 4 + 4 * i));
        std::string name = info.getName();
        int32_t fieldsPointer = info.getFieldsPointer();
        std::vector<std::unique_ptr<SubstituteField>> fields;
        // Address 0 is the header, so a zero pointer can stand for a type without a field list.
        if (fieldsPointer != 0) {
            int32_t fieldCount = readInt(fieldsPointer);
            // Three fields need 4 + 36 bytes. Passing this test also keeps the int address sums in
            // the loop below within the file.
            if (fieldCount < 0 || !contains(int64_t(fieldsPointer) + 4, int64_t(fieldCount) * FIELD_INFO_SIZE))
                throw corruptFile("stored field list of " + std::to_string(fieldCount) + " fields", fieldsPointer);
            for (int32_t j = 0; j < fieldCount; ++j) {
                field.setAddress(fieldsPointer + 4 + FIELD_INFO_SIZE * j);
                int32_t offset = field.getFieldAddress();
                // An offset outside its record would let address sums leave the buffer's range.
                if (offset < 0 || offset > info.getSize())
                    throw corruptFile("stored field " + field.getName() + " at offset " + std::to_string(offset) +
                                          " of a " + std::to_string(info.getSize()) + "-byte record",
                                      fieldsPointer + 4 + FIELD_INFO_SIZE * j);
                fields.push_back(std::make_unique<SubstituteField>(field.getName(), field.getType(), offset));
            }
        }
        // A negative size with at least one field has already failed the offset test; this catches
        // it for types without fields, and also sizes larger than the file.
        if (info.getSize() < 0 || info.getSize() > size())
            throw corruptFile("stored type " + name + " of " + std::to_string(info.getSize()) + " bytes", info.getAddress());
        auto primitive = primitives.find(name);
        if (primitive != primitives.end()) {
            typeTable[size_t(i)] = primitive->second;
        } else {
            substituteTypes.push_back(
                std::make_unique<SubstituteType>(name, info.getParent(), std::move(fields), info.getSize()));
            typeTable[size_t(i)] = substituteTypes.back().get();
        }
        // If a name occurs twice, the later type wins in this map, while typeTable keeps both by
        // position.
        subTypeMap[name] = typeTable[size_t(i)];
    }
    for (auto& t : substituteTypes) t->mapTypes(subTypeMap);
    // A parent chain that loops would make every walk over the fields endless.
    for (auto& t : substituteTypes) {
        const mbs::core::ComposedType* p = t.get();
        // Among 3 substitutes a chain without repeats has at most 3 steps, so a fourth step proves
        // a loop.
        for (size_t steps = 0; p != nullptr; p = p->getParent())
            if (++steps > substituteTypes.size())
                throw corruptFile("stored type " + t->getName() + " is its own ancestor", table);
    }
}

MbsDynamicHelper::Value MbsReader::getRoot() { return header.getRoot(); }

// Looks at the raw bytes in the order version, hash, type table pointer, at offsets 0, 4 and 8.
// The string and type tables are not examined, so readData can still raise on bytes that pass
// here.
std::optional<std::string> MbsReader::canRead(const std::vector<uint8_t>* bytes) {
    dropLent();
    data.clear();
    if (bytes == nullptr || bytes->size() < size_t(HEADER_SIZE)) return "Missing header";
    int32_t version = bigEndian(bytes->data());
    if (version != 1) return "Mismatched version -- " + std::to_string(version);
    if (bigEndian(bytes->data() + 4) != typedefSet->getHash()) return "Mismatched typetable";
    if (readStoredTypeInformation && bigEndian(bytes->data() + 8) == 0) return "Missing required type information";
    return std::nullopt;
}

std::optional<std::string> MbsReader::canReadFile(const std::string& path) {
    std::vector<uint8_t> first = platform::io::Files::readFirstBytes(path, HEADER_SIZE);
    return canRead(&first);
}

// Matches fields by name and changes the given type object itself, so the new offsets hold for all
// its users. A field compiled at 4 but stored at 8 moves to 8. Nothing happens when no substitutes
// were loaded or the name is not in the file.
void MbsReader::reconfigureComposition(mbs::core::ComposedType* type) {
    auto stored = subTypeMap.find(type->getName());
    if (substituteTypes.empty() || stored == subTypeMap.end()) return;
    auto* storedType = dynamic_cast<mbs::core::ComposedType*>(stored->second);
    if (storedType == nullptr) return;
    std::map<std::string, int> offsets;
    for (auto* f : storedType->getFields()) offsets[f->getName()] = f->getAddress();
    // A compiled field the stored type lacks keeps its compiled offset.
    for (auto* f : type->getFields()) {
        auto it = offsets.find(f->getName());
        if (it != offsets.end()) f->setAddress(it->second);
    }
}

bool MbsReader::readBool(int address) {
    if (!contains(address, 1)) outOfBounds(address, 1, "boolean");
    return data[size_t(address)] != 0;
}

// The four bytes are the bits of a single-precision float, and widening to double is exact: 3F 80
// 00 00 gives 1.0.
double MbsReader::readFloat(int address) { return double(std::bit_cast<float>(readU32(address, "float"))); }

int32_t MbsReader::readInt(int address) { return int32_t(readU32(address, "integer")); }

// The reference points into stringTable, so it must not be kept past the next readData or the
// reader's life.
const std::string& MbsReader::readString(int address) {
    int32_t index = int32_t(readU32(address, "string index"));
    if (index < 0 || size_t(index) >= stringTable.size())
        throw corruptFile("string " + std::to_string(index) + " of " + std::to_string(stringTable.size()), address);
    return decodeString(index);
}

// Substitute types belong to this reader, so such a pointer ends with the next readData.
mbs::core::MbsType* MbsReader::readTypecode(int address) {
    int32_t code = int32_t(readU32(address, "typecode"));
    if (code < 0 || size_t(code) >= typeTable.size())
        throw corruptFile("typecode " + std::to_string(code) + " of " + std::to_string(typeTable.size()), address);
    return typeTable[size_t(code)];
}

// Record views share one interface for reading and writing, so a setter used on a loaded file ends
// in these errors and leaves the bytes unchanged.
void MbsReader::writeInt(int, int32_t) { throw Error(WRITE_ERROR); }
void MbsReader::writeBool(int, bool) { throw Error(WRITE_ERROR); }
void MbsReader::writeFloat(int, double) { throw Error(WRITE_ERROR); }
void MbsReader::writeString(int, const std::string&) { throw Error(WRITE_ERROR); }
void MbsReader::writeTypecode(int, const mbs::core::MbsType*) { throw Error(WRITE_ERROR); }
int MbsReader::allocate(int) { throw Error(ALLOCATE_ERROR); }

}  // namespace mbs::io
