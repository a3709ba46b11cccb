/*
 * Turns a JSON body into a checksummed file and back, and keeps one older good copy beside it.
 * encode() puts a header before the text; decode() verifies that header field by field before it
 * parses the body. read() tries the main file and then the backup, applying the owner's check to
 * each. write() uses the same decode and check to decide whether the current main file deserves to
 * become the backup. The paths are fixed in the constructor, once the name has been accepted.
 */
#include "platform/storage/StoreFile.h"

#include "platform/core/Error.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/storage/StoreJson.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::storage {

namespace {

constexpr std::string_view MAGIC = "ORVINT-STORE";

// Each entry is the remainder of one byte value after eight shifts, low bit first, so crc32() can
// take a whole byte per step.
std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

bool parseUnsigned(std::string_view s, int base, std::uint64_t& out) {
    // Sixteen digits cannot overflow 64 bits: in hex they fill them exactly, and in decimal they
    // stay below 10^16.
    if (s.empty() || s.size() > 16) return false;
    out = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else {
            return false;
        }
        if (d >= base) return false;
        // "1f" in base 16 goes 0, 1, then 1 * 16 + 15 = 31.
        out = out * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    return true;
}

}  // namespace

// Starting from all ones makes leading zero bytes count. Empty input gives 0, and "123456789"
// gives cbf43926.
std::uint32_t StoreFile::crc32(std::span<const std::uint8_t> bytes) {
    static const auto table = makeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool StoreFile::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    // Bytes from 0x80 up pass, so UTF-8 names are accepted, and the length limit counts bytes
    // rather than characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

StoreFile::StoreFile(Path directory, std::string name, BodyCheck check)
    : directory_(std::move(directory)), name_(std::move(name)), check_(std::move(check)) {
    if (!isValidName(name_)) {
        std::string shown;
        for (unsigned char c : name_) shown += c < 0x20 ? '?' : static_cast<char>(c);
        throw core::Error("Refused store name \"" + shown +
                          "\": a store name is 1 to 200 characters without \"/\", \"\\\" or control characters, "
                          "not starting with \".\"");
    }
    // The suffix is appended, not swapped for an extension: "level.1" gives "level.1.save" and
    // "level.1.bak".
    main_ = directory_ / (name_ + ".save");
    backup_ = directory_ / (name_ + ".bak");
}

std::string StoreFile::encode(const nlohmann::ordered_json& body) {
    std::string text = io::Json::dump(body);
    auto crc = crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    char header[64];
    // %s needs a terminating NUL, which MAGIC.data() has only because MAGIC views a whole literal.
    // The longest header is 45 characters with a one-digit version and a 20-digit length, so the
    // buffer holds it.
    std::snprintf(header, sizeof header, "%s %d %08x %zu\n", MAGIC.data(), VERSION, static_cast<unsigned>(crc),
                  text.size());
    return header + text;
}

nlohmann::ordered_json StoreFile::decode(std::span<const std::uint8_t> bytes, const std::string& source) {
    std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto eol = all.find('\n');
    if (eol == std::string_view::npos) {
        throw core::Error(source + ": " + (all.empty() ? "the file is empty" : "no header line (truncated?)"));
    }
    std::string_view header = all.substr(0, eol);
    std::string_view body = all.substr(eol + 1);
    // Four fields separated by single spaces.
    std::string_view fields[4];
    std::size_t count = 0, start = 0;
    // `<=` lets a trailing space yield an empty last field. After exactly four fields `start` is
    // header.size() + 1; anything lower means text is left over, which the next test refuses. A
    // doubled space also yields an empty field.
    while (count < 4 && start <= header.size()) {
        auto sp = header.find(' ', start);
        if (sp == std::string_view::npos) sp = header.size();
        fields[count++] = header.substr(start, sp - start);
        start = sp + 1;
    }
    if (count < 4 || start <= header.size() || fields[0] != MAGIC) {
        throw core::Error(source + ": not a save file (bad header)");
    }
    std::uint64_t version = 0, crc = 0, length = 0;
    if (!parseUnsigned(fields[1], 10, version)) throw core::Error(source + ": bad version field");
    // Tested before the later fields, so a file of another version is reported as such and not as
    // damaged.
    if (version != VERSION) {
        throw core::Error(source + ": version " + std::string(fields[1]) + " is not supported (this build reads " +
                          std::to_string(VERSION) + ")");
    }
    if (fields[2].size() != 8 || !parseUnsigned(fields[2], 16, crc)) throw core::Error(source + ": bad checksum field");
    if (!parseUnsigned(fields[3], 10, length)) throw core::Error(source + ": bad length field");
    // Catches missing and extra bytes alike, with a clearer message than a checksum mismatch.
    if (body.size() != length) {
        throw core::Error(source + ": the body is " + std::to_string(body.size()) + " bytes, the header says " +
                          std::to_string(length) + " (truncated or damaged)");
    }
    auto actual = crc32(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    if (actual != crc) throw core::Error(source + ": checksum mismatch (damaged)");
    return StoreJson::parse(body, source);
}

StoreFile::ReadResult StoreFile::read(const BodyCheck& check) const {
    ReadResult result;
    // A check passed in replaces the store's own; the two are not combined.
    const BodyCheck& owner = check ? check : check_;
    auto tryRead = [&owner](const Path& file, std::string& error) -> std::optional<nlohmann::ordered_json> {
        auto bytes = io::Files::tryReadBytes(file);
        if (!bytes) {
            // Saved at once, because exists() may change errno. A missing file leaves `error`
            // empty, which is how the code below tells missing from unreadable.
            int err = errno;
            if (io::Files::exists(file)) error = file.string() + ": cannot read: " + std::strerror(err);
            return std::nullopt;
        }
        nlohmann::ordered_json body;
        try {
            body = decode(*bytes, file.string());
        } catch (const core::Error& e) {
            error = e.what();
            return std::nullopt;
        }
        try {
            if (owner) owner(body);
        } catch (const core::Error& e) {
            error = file.string() + ": " + e.what();
            return std::nullopt;
        }
        return body;
    };
    std::string mainError;
    result.body = tryRead(main_, mainError);
    if (result.body) return result;
    bool mainMissing = mainError.empty();
    std::string backupError;
    result.body = tryRead(backup_, backupError);
    if (result.body) {
        result.fromBackup = true;
        // A missing main file next to a backup: a write stopped between the two renames.
        result.error = mainMissing ? main_.string() + ": missing" : mainError;
        return result;
    }
    // Both files are absent, so there is neither a body nor an error. An absent main file beside
    // an unreadable backup goes on to report both.
    if (mainMissing && backupError.empty()) return result;  // never stored
    result.error = mainMissing ? main_.string() + ": missing" : mainError;
    result.error += backupError.empty() ? "; no backup" : "; backup: " + backupError;
    return result;
}

void StoreFile::write(const nlohmann::ordered_json& body) const {
    io::Files::createDirectories(directory_);
    // Encoded before the store's files are touched, so a body that cannot be turned into text
    // leaves them as they were.
    std::string text = encode(body);
    // The first write finds no main file and makes no backup. After writing A, B and C in turn,
    // the main file holds C and the backup B.
    if (auto bytes = io::Files::tryReadBytes(main_)) {
        bool good = false;
        try {
            const auto old = decode(*bytes, main_.string());
            // A well-formed file that the owner refuses, such as another store's body, must not
            // replace the backup either.
            if (check_) check_(old);
            good = true;
        } catch (const core::Error&) {
        }
        // Copied, not renamed, so the main file is never missing; a damaged main file goes aside
        // instead of replacing the good backup.
        io::Files::writeBytes(good ? backup_ : directory_ / (name_ + ".corrupt"), *bytes);
    }
    // Comes last: if saving the old bytes raises an error, the main file has not been touched.
    io::Files::writeText(main_, text);
}

std::size_t StoreFile::removeStaleTemporaries() const {
    std::size_t removed = 0;
    // These are the three paths write() can write to; a new target there needs adding here.
    for (const Path& file : {main_, backup_, directory_ / (name_ + ".corrupt")}) removed += io::Files::removeStaleTemporaries(file);
    return removed;
}

}  // namespace platform::storage
