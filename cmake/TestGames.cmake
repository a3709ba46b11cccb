# Every test game, a folder of content sources under tests/data/content/<name>/, is built by the
# gamedata tool into <build>/testgames/<name>/, afresh when one of its sources or the tool changes.
set(ORVINT_TESTGAMES_DIR ${CMAKE_BINARY_DIR}/testgames)
file(GLOB testgame_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/data/content/*)
set(testgame_stamps)
foreach(dir IN LISTS testgame_dirs)
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(game ${dir} NAME)
  file(GLOB_RECURSE game_sources CONFIGURE_DEPENDS ${dir}/*)
  set(game_out ${ORVINT_TESTGAMES_DIR}/${game})
  set(game_stamp ${ORVINT_TESTGAMES_DIR}/${game}.stamp)
  # Made afresh, so a removed source leaves nothing behind.
  add_custom_command(
    OUTPUT ${game_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${game_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:gamedata> build ${dir} ${game_out}
    COMMAND ${CMAKE_COMMAND} -E touch ${game_stamp}
    DEPENDS gamedata ${game_sources}
    COMMENT "Building the test game testgames/${game}"
    VERBATIM)
  list(APPEND testgame_stamps ${game_stamp})
endforeach()
# Part of every build, so `make` leaves them beside the game, runnable with --data-dir.
add_custom_target(testgames ALL DEPENDS ${testgame_stamps})
set_property(TARGET testgames PROPERTY ORVINT_OUTPUTS ${testgame_stamps})   # orvint_run_depends
