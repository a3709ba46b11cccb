# Run by ctest (TestSuites.cmake): lists the GoogleTest suites of a program and adds one test per
# suite. The list is made again only when the program is newer than it.
if(NOT EXISTS "${ORVINT_SUITES_PROGRAM}")
  # As gtest_discover_tests does: the missing program shows as a failing test, not as no tests.
  add_test("${ORVINT_SUITES_NAME}_NOT_BUILT" "${ORVINT_SUITES_NAME}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${ORVINT_SUITES_LIST}" OR "${ORVINT_SUITES_PROGRAM}" IS_NEWER_THAN "${ORVINT_SUITES_LIST}")
  execute_process(
    COMMAND env ${ORVINT_SUITES_ENV} "${ORVINT_SUITES_PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ORVINT_SUITES_PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
  endif()
  # A suite's line starts at the line's start and ends its name with a dot; the tests under it are
  # indented. Parameterised and typed suites carry a prefix or a suffix with a slash.
  string(REGEX MATCHALL "\n[A-Za-z0-9_/]+\\." suites "\n${listing}")
  set(script "")
  foreach(suite IN LISTS suites)
    string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${suite}")
    set(name ${ORVINT_SUITES_PREFIX}.${suite})
    set(command "env")
    foreach(var IN LISTS ORVINT_SUITES_ENV)
      string(APPEND command " [==[${var}]==]")
    endforeach()
    string(APPEND script
      "add_test([==[${name}]==] ${command} [==[${ORVINT_SUITES_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${ORVINT_SUITES_TIMEOUT})\n")
  endforeach()
  file(WRITE "${ORVINT_SUITES_LIST}" "${script}")
endif()
include("${ORVINT_SUITES_LIST}")

# The long suites start first; a name that is not one of this program's suites is ignored here.
include("${ORVINT_SUITES_COSTS}")
while(ORVINT_TEST_COSTS)
  list(POP_FRONT ORVINT_TEST_COSTS name seconds)
  set_tests_properties("${name}" PROPERTIES COST ${seconds})
endwhile()
