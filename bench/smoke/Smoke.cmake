# The smoke benchmarks of a test build without the benchmarks: one program, bench_smoke, instead
# of one per file. Each program links every layer whole, the heaviest step of a sanitizer build,
# and each file alone is mostly the cost of a unit. A generated wrapper around each file routes
# its registrations through SmokeMain.cpp, and bench.<file> runs the program with
# ORVINT_BENCH_SMOKE=<file>: the benchmarks of that file alone, as its own program runs them in
# the plain build (which still links each with the layers it names, BENCH_LINKS_<file>).
# In the test build's units (ORVINT_UNITY_TESTS) the files compile in these sets, checked against
# each other as the fuzz replays' are: no two in a set define a file-local name alike (eight files
# have their own `report`, seven their own FRAME_MS, hence eight sets); a file that defines a
# `Game` of its own, which the isometric engine's header also names, or reads another namespace
# whole with `using namespace`, comes last in its set. A smoke file in no set compiles alone.
set(SMOKE_UNITS
  "iso_bucket_draw nav_clip nav_gastar"
  "enemy_room_step iso_actor_light iso_registry devtools_display"
  "nav_vastar ui_render"
  "char_ai_task_sort devtools_sight iso_ordering iso_vactor_update"
  "devtools_mapview iso_draw_sort iso_zpass iso_mapload"
  "char_ai_sight devices iso_shadows ui_plot"
  "hud iso_raycast ui_routing"
  "flow iso_frame nav_astar")
set(smoke_order)
foreach(unit IN LISTS SMOKE_UNITS)
  string(REPLACE " " ";" unit_files "${unit}")
  list(APPEND smoke_order ${unit_files})
endforeach()
# A file that replaces the global operator new or delete (iso_relight counts every allocation of
# its process) stays a program of its own: in a shared program its delete would free what the
# library's other forms allocated for the other files (a nothrow new, an aligned one).
set(SMOKE_OWN_PROGRAM)
foreach(name IN LISTS BENCH_SMOKE)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp replaces REGEX "^[^ /#].*operator (new|delete)")
  if(replaces)
    list(APPEND SMOKE_OWN_PROGRAM ${name})
  endif()
endforeach()
set(smoke_rest ${BENCH_SMOKE})
list(REMOVE_ITEM smoke_rest ${smoke_order})
list(APPEND smoke_order ${smoke_rest})
if(SMOKE_OWN_PROGRAM)
  list(REMOVE_ITEM smoke_order ${SMOKE_OWN_PROGRAM})
endif()

set(smoke_dir ${CMAKE_CURRENT_BINARY_DIR}/smoke)
set(smoke_wrappers)
foreach(name IN LISTS smoke_order)
  if(NOT name IN_LIST BENCH_SMOKE)
    message(FATAL_ERROR "bench/smoke/Smoke.cmake: SMOKE_UNITS names ${name}, which is not in BENCH_SMOKE")
  endif()
  set(wrapper ${smoke_dir}/${name}.cpp)
  # The allocation counter's header is read first: the program's hooks are SmokeMain.cpp's, and
  # a file that defines them for its own program then reads the header as already read.
  file(CONFIGURE OUTPUT ${wrapper} CONTENT "// Generated: ${name}.cpp in bench_smoke, its benchmarks registered when it is the file chosen.
#include \"SmokeRegister.h\"
#include \"${CMAKE_SOURCE_DIR}/tests/support/AllocCounter.h\"
#define RegisterBenchmarkInternal(b) OrvintSmokeRegister(b, \"${name}\")
#include \"${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp\"
#undef RegisterBenchmarkInternal
#undef ORVINT_ALLOC_COUNTER_DEFINE
")
  list(APPEND smoke_wrappers ${wrapper})
endforeach()

add_executable(bench_smoke ${smoke_wrappers} smoke/SmokeMain.cpp)
target_include_directories(bench_smoke PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/smoke)
orvint_link_layers(bench_smoke)
target_link_libraries(bench_smoke PRIVATE benchmark::benchmark orvint_tree_paths)
target_link_options(bench_smoke PRIVATE LINKER:--strip-debug)
if(TARGET orvint_programs_pch)
  orvint_pch_reuse(bench_smoke orvint_programs_pch)
endif()
# The path searches' files set Boost Graph's astar_search beside theirs when its headers are there;
# defined for the whole program, so that a header they share reads the same in every unit.
find_path(ORVINT_BOOST_GRAPH_INCLUDE boost/graph/astar_search.hpp)
if(ORVINT_BOOST_GRAPH_INCLUDE)
  target_include_directories(bench_smoke SYSTEM PRIVATE ${ORVINT_BOOST_GRAPH_INCLUDE})
  target_compile_definitions(bench_smoke PRIVATE ORVINT_HAVE_BOOST_GRAPH)
endif()
# Several files read a compiled test game or play the built game itself.
orvint_run_depends(bench_smoke testgames)
add_dependencies(bench_smoke game_content)
if(CMAKE_UNITY_BUILD)
  orvint_named_units(bench_smoke smoke ${smoke_dir} ${SMOKE_UNITS})
endif()

foreach(name IN LISTS SMOKE_OWN_PROGRAM)
  orvint_bench_program(${name})
endforeach()

if(ORVINT_TESTS)
  foreach(name IN LISTS BENCH_SMOKE)
    if(name IN_LIST SMOKE_OWN_PROGRAM)
      add_test(NAME bench.${name} COMMAND bench_${name} --benchmark_min_time=0.001)
      set_tests_properties(bench.${name} PROPERTIES ENVIRONMENT "${ORVINT_TEST_ENV}" TIMEOUT 300)
    else()
      add_test(NAME bench.${name} COMMAND bench_smoke --benchmark_min_time=0.001)
      set_tests_properties(bench.${name} PROPERTIES
        ENVIRONMENT "${ORVINT_TEST_ENV};ORVINT_BENCH_SMOKE=${name}" TIMEOUT 300)
    endif()
  endforeach()
  orvint_test_costs()
endif()
