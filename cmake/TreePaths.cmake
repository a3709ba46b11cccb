# The build tree's paths for the tests, benchmarks and fuzz replays (tests/support/TreePaths.h),
# in one generated unit: units that named them in their own definitions compiled differently in
# every checkout, so a compiler cache never shared a test unit between two trees.
set(tree_paths_unit ${CMAKE_BINARY_DIR}/generated/TreePaths.cpp)
file(CONFIGURE OUTPUT ${tree_paths_unit} CONTENT [[
// Generated for this build tree by cmake/TreePaths.cmake.
#include "support/TreePaths.h"

namespace testsupport::tree {
const char* const sourceDir = "@CMAKE_SOURCE_DIR@";
const char* const testDataDir = "@CMAKE_SOURCE_DIR@/tests/data";
const char* const binDir = "@CMAKE_BINARY_DIR@/bin";
const char* const gameDir = "@CMAKE_BINARY_DIR@/game";
const char* const testGamesDir = "@ORVINT_TESTGAMES_DIR@";
}  // namespace testsupport::tree
]] @ONLY)
add_library(orvint_tree_paths STATIC ${tree_paths_unit})
target_include_directories(orvint_tree_paths PRIVATE ${CMAKE_SOURCE_DIR}/tests)
