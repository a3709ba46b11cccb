# The longest tests and about how many seconds each takes in a two-core run (ctest keeps its own
# record of a run in Testing/Temporary/CTestCostData.txt; a fresh clone has none). ctest starts
# the costliest first, then the rest in the order they are declared: without these, a long test
# declared late would end the run alone on one core while the other idles. Read by ctest for the
# suites (TestSuitesList.cmake) and at configure time for the other tests (orvint_test_costs).
set(ORVINT_TEST_COSTS
  app.BexGameRoad 65
  app.ToolsWindow 62
  layering.PlantedUpwardIncludesFail 36
  app.BexRouteWindow 35
  app.MapEditorWindow 26
  bench.nav_astar 25
)
