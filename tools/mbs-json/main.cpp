// mbs-json: prints a record file as JSON, and builds a record file from JSON.
//   mbs-json dump FILE          the file's JSON form on standard output
//   mbs-json build FILE.json OUT   OUT written atomically from the JSON form
// Both walk the record types' field tables, so new record types need nothing here.
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"
#include "platform/io/Files.h"

namespace {

using com::quorbel::io::mbs::Typedefs;

std::vector<uint8_t> readFile(const std::string& path) { return platform::io::Files::readBytes(path); }

constexpr const char* USAGE =
    "usage: mbs-json dump FILE             print a record file as JSON\n"
    "       mbs-json build FILE.json OUT   write the record file that JSON describes\n";

int usage() {
    std::cerr << USAGE;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    // Asked for, the usage is an answer: on standard output, and a success.
    if (command == "--help" || command == "-h") {
        std::cout << USAGE;
        return 0;
    }
    if (!((command == "dump" && argc == 3) || (command == "build" && argc == 4))) return usage();
    std::string file = argv[2];
    try {
        if (command == "dump") {
            mbs::io::MbsReader reader(Typedefs::get(), false, true);
            reader.readData(readFile(file));
            // Strings are checked as they are read, so an error names the field, not a byte index.
            std::string text = mbs::io::MbsJson::dump(reader, true).dump(2);
            std::cout << text << "\n";
        } else {
            std::vector<uint8_t> text = readFile(file);
            auto json = mbs::io::MbsJson::Json::parse(text.begin(), text.end());
            std::vector<uint8_t> bytes = mbs::io::MbsJson::build(json, Typedefs::get());
            file = argv[3];
            mbs::io::MbsWriter::writeBytes(file, bytes);
        }
    } catch (const std::exception& e) {
        std::cerr << "mbs-json: " << file << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
