// libFuzzer harness for store files: the bytes of a "<name>.save" through the reader as a store
// opening takes them (header, checksum, JSON body, every entry into its value), then what was read
// is written and read back, which must always work: a save that loads can be flushed again.
// Kept inputs: tests/data/fuzz/store_file/, named by what they hit.
#include "platform/core/Error.h"
#include "platform/storage/StoreFile.h"
#include "platform/storage/StoreJson.h"
#include "platform/storage/StoreValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace {

using platform::storage::StoreFile;
using platform::storage::StoreJson;
using platform::storage::StoreValue;

void readAndRewrite(std::span<const uint8_t> bytes) {
    StoreValue::Json body;
    try {
        body = StoreFile::decode(bytes, "fuzz.save");
    } catch (const platform::core::Error&) {
        return;  // refused cleanly: what the reader is for
    }
    auto entries = body.is_object() ? body.find("entries") : body.end();
    if (entries == body.end() || !entries->is_object()) return;
    StoreValue::Json written = StoreValue::Json::object();
    for (const auto& [key, stored] : entries->items()) {
        platform::core::Dynamic value;
        try {
            value = StoreValue::fromStored(stored);
        } catch (const platform::core::Error&) {
            return;  // an entry outside the value form: the store opens empty
        }
        // An exception from here on escapes, and the fuzzer reports it: what was read must write.
        StoreJson::append(written, key, StoreValue::toStored(value));
    }
    const std::string text = StoreFile::encode(written);
    StoreFile::decode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "rewritten.save");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readAndRewrite(std::span(data, size));
    // The same bytes as the body of a file with a correct header, so that mutations reach the JSON
    // and the value form instead of stopping at the checksum.
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto crc = StoreFile::crc32(std::span(data, size));
    char header[64];
    std::snprintf(header, sizeof header, "ORVINT-STORE %d %08x %zu\n", StoreFile::VERSION, static_cast<unsigned>(crc), size);
    const std::string wrapped = header + body;
    readAndRewrite(std::span(reinterpret_cast<const uint8_t*>(wrapped.data()), wrapped.size()));
    return 0;
}
