#pragma once

// Where this checkout and its build tree keep what the tests, benchmarks and fuzz replays read.
// The paths are set in one unit generated for each build tree (cmake/TreePaths.cmake) rather
// than on every unit's command line, so the units themselves compile the same in every tree and
// a compiler cache shares them between checkouts.
namespace testsupport::tree {
extern const char* const sourceDir;     // the checkout
extern const char* const testDataDir;   // tests/data in it
extern const char* const binDir;        // the built programs
extern const char* const gameDir;       // the game compiled from content/
extern const char* const testGamesDir;  // the test games compiled from tests/data/content/
}  // namespace testsupport::tree

#define ORVINT_SOURCE_DIR (::testsupport::tree::sourceDir)
#define ORVINT_TEST_DATA_DIR (::testsupport::tree::testDataDir)
#define ORVINT_BIN_DIR (::testsupport::tree::binDir)
#define ORVINT_GAME_DIR (::testsupport::tree::gameDir)
#define ORVINT_TESTGAMES_DIR (::testsupport::tree::testGamesDir)
