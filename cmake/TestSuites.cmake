# orvint_add_suite_tests(PROGRAM PREFIX name TIMEOUT seconds ENVIRONMENT var=value...)
# One ctest per GoogleTest suite of PROGRAM, named PREFIX.Suite (two programs may hold suites of one
# name), running the suite's tests in one process (`PROGRAM --gtest_filter=Suite.*`) under the
# environment given. A sanitizer build's
# program takes a third of a second to start and exit, most of a typical test's time, so a process
# per test would spend more on that than on the tests; each test still ends with the state reset.
# The suites are listed when ctest runs, from the program as built, so a new suite needs no
# configure.
function(orvint_add_suite_tests program)
  cmake_parse_arguments(S "" "PREFIX;TIMEOUT" "ENVIRONMENT" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(ORVINT_SUITES_PROGRAM [==[$<TARGET_FILE:${program}>]==])
set(ORVINT_SUITES_NAME [==[${program}]==])
set(ORVINT_SUITES_PREFIX [==[${S_PREFIX}]==])
set(ORVINT_SUITES_ENV [==[${S_ENVIRONMENT}]==])
set(ORVINT_SUITES_TIMEOUT ${S_TIMEOUT})
set(ORVINT_SUITES_LIST [==[${list_file}]==])
set(ORVINT_SUITES_COSTS [==[${ORVINT_TEST_COSTS_FILE}]==])
include([==[${ORVINT_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

set(ORVINT_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)
set(ORVINT_TEST_COSTS_FILE ${CMAKE_CURRENT_LIST_DIR}/TestCosts.cmake)

# orvint_test_costs(): the tests of the cost table (cmake/TestCosts.cmake) declared so far in this
# folder get their COST.
function(orvint_test_costs)
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestCosts.cmake)
  while(ORVINT_TEST_COSTS)
    list(POP_FRONT ORVINT_TEST_COSTS name seconds)
    if(TEST ${name})
      set_tests_properties(${name} PROPERTIES COST ${seconds})
    endif()
  endwhile()
endfunction()
