/*
 * Builds a record file in memory and turns it into bytes that MbsReader accepts. allocate hands
 * out zeroed space at the end of one growing buffer, and the write methods fill it in by address.
 * Texts are kept apart in a list of distinct strings, with just their indices in the buffer, until
 * getRawBytes appends them as a table. getBytes then reads that raw form back and rebuilds it in
 * canonical layout, which is what writeFile stores.
 */
#include "mbs/io/MbsWriter.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"
#include "platform/io/Files.h"

namespace mbs::io {

using platform::core::Error;

namespace {

// Stores the high byte first, so 258 becomes 00 00 01 02. There is no bounds check here: the
// caller must provide four bytes.
void putInt(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

std::string hexAddress(int64_t address) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<long long>(address));
    return hex;
}
}  // namespace

MbsWriter::MbsWriter(mbs::core::MbsTypedefSet* set) : typedefSet(set), header(this) {
    // String 0 is the empty string, so a string field never set reads as "" and not as whatever
    // text happened to be written first.
    stringIndex("");
    // This has to be the first allocation: it puts the header at address 0, where MbsReader places
    // its own header view.
    header.allocateNew();
    header.setVersion(1);
    header.setTypeTableHash(set->getHash());
    header.setRoot(MbsDynamicHelper::Value());
}

// The pointer is good until the next allocate, which may move the buffer.
uint8_t* MbsWriter::at(int address, int length) {
    if (!contains(address, length))
        throw Error("Can't write mbs: " + std::to_string(length) + " bytes at address " + hexAddress(address) +
                    " lie outside the " + std::to_string(buffer.size()) + " bytes allocated");
    return buffer.data() + address;
}

// Returns the old end of the buffer as the new block's address: with 24 bytes in use, allocate(12)
// returns 24 and leaves 36. A size of 0 is accepted, and the next block then gets the same
// address.
int MbsWriter::allocate(int size) {
    if (size < 0 || int64_t(buffer.size()) + size > INT32_MAX)
        throw Error("Can't allocate " + std::to_string(size) + " bytes in an mbs file of " +
                    std::to_string(buffer.size()) + " bytes");
    int address = int(buffer.size());
    buffer.resize(buffer.size() + size_t(size), 0);
    // The buffer only grows, so views placed earlier stay inside it; they find it where it is now.
    lent.bytes = buffer.data();
    lent.size = int64_t(buffer.size());
    return address;
}

void MbsWriter::writeInt(int address, int32_t value) { putInt(at(address, 4), uint32_t(value)); }
void MbsWriter::writeBool(int address, bool value) { *at(address, 1) = value ? 1 : 0; }
// Narrows to single precision, so 0.1 reads back as about 0.100000001.
void MbsWriter::writeFloat(int address, double value) {
    putInt(at(address, 4), std::bit_cast<uint32_t>(float(value)));
}
void MbsWriter::writeString(int address, const std::string& value) {
    // Checks the address before the text is added, so a failed write leaves no stray string in the
    // table.
    at(address, 4);
    writeInt(address, stringIndex(value));
}

// The list's size is the index a new string would get, and a known string keeps its old one. With
// just "" stored, adding "a", "b", "a" gives 1, 2, 1. The lent pointer is renewed after an
// addition because push_back may move the list.
int32_t MbsWriter::stringIndex(const std::string& value) {
    auto [it, added] = stringIndices.try_emplace(value, int32_t(strings.size()));
    if (added) {
        strings.push_back(value);
        lent.strings = strings.data();
        lent.stringCount = uint32_t(strings.size());
    }
    return it->second;
}

void MbsWriter::writeTypecode(int address, const mbs::core::MbsType* type) {
    // A null type and an unregistered one both end as a negative code, and the throw comes before
    // any byte is written.
    int code = type ? typedefSet->getTypecode(type) : -1;
    if (code < 0)
        throw Error("Can't write mbs: type " + (type ? type->getName() : std::string("null")) +
                    " is not registered in the typedef set");
    writeInt(address, code);
}

bool MbsWriter::readBool(int address) { return *at(address, 1) != 0; }
double MbsWriter::readFloat(int address) { return double(std::bit_cast<float>(uint32_t(readInt(address)))); }
int32_t MbsWriter::readInt(int address) {
    const uint8_t* p = at(address, 4);
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}
// The reference may dangle once a new string is added, so copy the text before further writes.
const std::string& MbsWriter::readString(int address) {
    int32_t index = readInt(address);
    if (index < 0 || size_t(index) >= strings.size())
        throw Error("Can't read mbs: string " + std::to_string(index) + " of " + std::to_string(strings.size()) +
                    " at address " + hexAddress(address));
    return strings[size_t(index)];
}
mbs::core::MbsType* MbsWriter::readTypecode(int address) {
    int32_t code = readInt(address);
    auto* type = typedefSet->getType(code);
    if (type == nullptr)
        throw Error("Can't read mbs: typecode " + std::to_string(code) + " of " +
                    std::to_string(typedefSet->getTypes().size()) + " at address " + hexAddress(address));
    return type;
}

// Appends the count, one address per string, then each length with its text and no terminator.
// With a 24-byte buffer and the strings "" and "ab", the table starts at 24, the texts at 36 and
// 40, and the file ends at 46.
std::vector<uint8_t> MbsWriter::getRawBytes() const {
    std::vector<uint8_t> out = buffer;
    size_t table = out.size();
    size_t bytes = 4 + 4 * strings.size();
    for (auto& s : strings) bytes += 4 + s.size();
    // The same limit that MbsReader sets on a file's size.
    if (table + bytes > size_t(INT32_MAX)) throw Error("Can't write mbs: the file would exceed 2 GiB");
    out.resize(table + bytes);
    // Fills in the header's string table pointer at offset 12. This is done in the copy, so the
    // writer itself is unchanged and can go on.
    putInt(out.data() + 12, uint32_t(table));
    putInt(out.data() + table, uint32_t(strings.size()));
    size_t text = table + 4 + 4 * strings.size();
    for (size_t i = 0; i < strings.size(); ++i) {
        putInt(out.data() + table + 4 + 4 * i, uint32_t(text));
        putInt(out.data() + text, uint32_t(strings[i].size()));
        std::memcpy(out.data() + text + 4, strings[i].data(), strings[i].size());
        text += 4 + strings[i].size();
    }
    return out;
}

std::vector<uint8_t> MbsWriter::getBytes() const {
    // The flags take types from the typedef set and decode the strings at load. readData also
    // tests version and hash, so a header changed to other values through getHeader makes this
    // throw.
    MbsReader reader(typedefSet, false, true);
    reader.readData(getRawBytes());
    return MbsJson::build(MbsJson::dump(reader), typedefSet);
}

// The bytes are complete before the file is touched, so an error while building them leaves an
// existing file as it was.
void MbsWriter::writeFile(const std::string& path) const { writeBytes(path, getBytes()); }

void MbsWriter::writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    platform::io::Files::writeBytes(path, bytes);
}

}  // namespace mbs::io
