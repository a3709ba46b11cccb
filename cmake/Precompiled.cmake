# Precompiled headers, in the test build (ORVINT_PCH, on where the units are on). A test unit
# parses GoogleTest, the standard library and the platform's core before its own first line, and
# a fuzz replay or benchmark file is little more than those: the test programs share one set
# compiled once, the benchmarks and the fuzz replays another, the content build's library (whose
# files compile one by one) its own. The layers have none: a layer unit compiled as fast without
# (its own code outweighs its headers, and loading a set costs a little).
# The plain build compiles without them, so every file there still has to name its own includes.
#
# Only headers that seldom change belong here: an edit to one of them recompiles every unit that
# uses the set. <filesystem> is kept out of the shared set: it declares std::quoted, which
# argument-dependent lookup then finds beside a file's own `quoted` helper.

set(ORVINT_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <exception> <functional> <initializer_list> <limits> <map> <memory> <mutex>
  <optional> <set> <span> <stdexcept> <string> <string_view> <tuple> <type_traits> <typeindex>
  <unordered_map> <utility> <variant> <vector>)
set(ORVINT_PCH_CORE
  [["platform/core/ClassRegistry.h"]] [["platform/core/Error.h"]] [["platform/core/ScriptError.h"]])
# The tests' own set: GoogleTest's macros and matchers are the heaviest headers a test file reads.
set(ORVINT_PCH_TESTS ${ORVINT_PCH_STD} <filesystem> <fstream> <sstream> <thread> ${ORVINT_PCH_CORE}
  <gtest/gtest.h> <gmock/gmock.h>)

# ccache caches a unit that uses a precompiled header only when told the header's macros and
# time stamps may be trusted (this ccache takes settings from the environment, not its command line).
if(ORVINT_PCH AND CCACHE_PROGRAM)
  set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# orvint_pch(TARGET HEADERS...): TARGET's units start from HEADERS, compiled once for it.
function(orvint_pch target)
  if(ORVINT_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# orvint_pch_reuse(TARGET FROM): TARGET's units start from the header FROM compiled, with no
# compile of their own; both must be compiled with the same flags.
function(orvint_pch_reuse target from)
  if(ORVINT_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# orvint_pch_owner(NAME LINKS lib... HEADERS header...): an object library of one empty unit that
# only compiles HEADERS, for programs of one file each to reuse (orvint_pch_reuse), which would
# otherwise each compile the header for one unit. It links LINKS for their include paths and
# definitions, which must be those of the programs.
function(orvint_pch_owner name)
  cmake_parse_arguments(P "" "" "LINKS;HEADERS" ${ARGN})
  if(NOT ORVINT_PCH)
    return()
  endif()
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiles the precompiled header that other programs reuse.\n")
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${P_LINKS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()
