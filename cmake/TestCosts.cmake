# The longest tests and about how many seconds each took in a two-core run (`ctest -j2` on two
# otherwise idle cores, 2026-12-20; ctest keeps its own record of a run in
# Testing/Temporary/CTestCostData.txt, which a fresh clone lacks). ctest starts the costliest
# first, then the rest in the order they are declared: without these, a long test declared late
# would end the run alone on one core while the other idles. Read by ctest for the suites
# (TestSuitesList.cmake) and at configure time for the other tests (orvint_test_costs).
set(ORVINT_TEST_COSTS
  app.BexGameRoad 61
  app.ToolsWindow 30
  app.IsoGame 24
  bench.nav_astar 24
  isometric.Plain/WallFaceLightingFastPath 21
  isometric.Lanes256/WallFaceLightingFastPath 21
  isometric.Lanes512/WallFaceLightingFastPath 21
  app.StubWithTheGame 19
  app.Tools/ToolRunTest 19
  app.RenderGameRun 18
  app.BexRoom 17
  app.MapEditorWindow 17
  app.EnemyGameRun 17
  app.TransitionsWindow 16
  app.BexRouteWindow 16
  content.Sources/DumpRoundTrip 15
  engine.EffectTest 14
  app.MapsWindow 12
  app.HudGameRun 11
  app.IsoWindow 10
  app.HudWindow 6
  bench.nav_vastar 10
  bench.iso_mapload 9
  app.FlowWindow 7
)
