// gamedata: the content build. `gamedata build CONTENT_DIR GAME_DIR` compiles the sources into a
// game directory; `gamedata dump GAME_DIR [OUT_DIR]` gives a compiled directory back as sources.
#include "Build.h"
#include "Dump.h"
#include "Fields.h"

#include <iostream>
#include <string>

namespace {

constexpr const char* USAGE =
    "usage: gamedata build CONTENT_DIR GAME_DIR   compile the sources into a game directory\n"
    "       gamedata dump GAME_DIR [OUT_DIR]      print a compiled game directory back as sources\n";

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
    try {
        if (command == "build" && argc == 4) {
            gamedata::build(argv[2], argv[3]);
            return 0;
        }
        if (command == "dump" && (argc == 3 || argc == 4)) {
            gamedata::dump(argv[2], argc == 4 ? argv[3] : "", std::cout);
            return 0;
        }
    } catch (const gamedata::SourceError& e) {
        std::cerr << "gamedata: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "gamedata: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
