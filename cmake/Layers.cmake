# Helpers that turn a source folder into a layer library, and link layers into programs.
#
# Classes register themselves by name from static initialisers, so layer archives are linked
# whole: otherwise the linker drops every object file that nothing names directly.

set(ORVINT_LAYERS "" CACHE INTERNAL "layer libraries in dependency order, lowest first")
# Files to a layer unit in the test build. Every unit compiles the inline and template code of the
# headers its files share again, which ASan instruments: sixteen files to a unit compile in about
# 15 % less time than the same files in two units of eight.
set(ORVINT_LAYER_UNIT_FILES 16)

# orvint_layer(NAME DIR [DEPS lib...] [FILES file...] [EXCLUDE path...])
# Globs every .cpp under DIR (or takes FILES), less the EXCLUDE folders and files (paths under
# DIR), into a static library NAME. A folder with no source yet makes an interface library, so the
# layers above can already name it.
function(orvint_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;FILES;EXCLUDE" ${ARGN})
  if(L_FILES)
    set(sources ${L_FILES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  foreach(sub IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}(/|$)")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    target_compile_options(${name} PRIVATE ${ORVINT_LAYER_OPTIONS})   # the test build's -Og
    if(ORVINT_UNITY_LAYERS)
      # The glob's sorted order keeps a folder's files together, so a unit mostly shares headers.
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVINT_LAYER_UNIT_FILES})
      # As for the tests: GCC takes each .cpp of a unit for a header and warns that a class there
      # holds a type of its file's anonymous namespace (OggDecoder's Impl), which is harmless.
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  set(ORVINT_LAYERS ${ORVINT_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# orvint_link_layers(TARGET [lib...]): links the given layers (or libraries built on them, like
# gamedata_lib) and the layers below them, whole; every layer when none is given. Name only the
# highest layers a program needs: what it does not link, it cannot call.
function(orvint_link_layers target)
  set(libs ${ARGN})
  if(NOT libs)
    # The top layer brings every lower one, in order, through its dependencies. Listing them all
    # would make CMake repeat archives on the line, and a whole archive linked twice collides.
    list(GET ORVINT_LAYERS -1 libs)
  endif()
  foreach(lib IN LISTS libs)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
  # Layers also reach the link line through each other's dependencies: override them all.
  foreach(lib IN LISTS ORVINT_LAYERS)
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    endif()
  endforeach()
endfunction()

# orvint_layer_units(TARGET [GROUP name file...]...): in the test build, TARGET's files
# ORVINT_LAYER_UNIT_FILES to a unit, in order, as the plain batches make them, less those of each
# GROUP, which make units of their own, as many files at most (name0, name1...): a new file of a group then moves no other
# unit, so every other unit stays in the compiler cache. Files kept out of the units
# (SKIP_UNITY_BUILD_INCLUSION) stay out. Call it where the target's sources are set.
function(orvint_layer_units target)
  if(NOT ORVINT_UNITY_LAYERS)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  # GROUP a f1 f2 GROUP b f3 ...: each group's files, in order.
  set(group_names)
  set(current)
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "GROUP")
      set(current "")
    elseif(current STREQUAL "")
      set(current ${arg})
      list(APPEND group_names ${current})
      set(group_files_${current})
    else()
      list(APPEND group_files_${current} ${arg})
    endif()
  endforeach()
  set(grouped)
  foreach(name IN LISTS group_names)
    set(index 0)
    set(in_unit 0)
    foreach(src IN LISTS group_files_${name})
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${name}${index} SKIP_UNITY_BUILD_INCLUSION OFF)
      list(APPEND grouped ${src})
      math(EXPR in_unit "${in_unit} + 1")
      if(in_unit EQUAL ORVINT_LAYER_UNIT_FILES)
        math(EXPR index "${index} + 1")
        set(in_unit 0)
      endif()
    endforeach()
  endforeach()
  get_target_property(sources ${target} SOURCES)
  set(batch 0)
  set(in_batch 0)
  foreach(src IN LISTS sources)
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(skip OR src IN_LIST grouped)
      continue()
    endif()
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${batch})
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL ORVINT_LAYER_UNIT_FILES)
      math(EXPR batch "${batch} + 1")
      set(in_batch 0)
    endif()
  endforeach()
endfunction()

# orvint_named_units(TARGET PREFIX DIR UNIT...): TARGET's files in the units named, each UNIT a
# space-separated list of file names in DIR without ".cpp", compiled as one unit (PREFIX0, PREFIX1,
# ...); its other files stay in the build's own batches. For files whose file-local names were
# checked against each other by hand.
function(orvint_named_units target prefix dir)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set(unit_index 0)
  foreach(unit IN LISTS ARGN)
    string(REPLACE " " ";" unit_files "${unit}")
    list(TRANSFORM unit_files PREPEND ${dir}/)
    list(TRANSFORM unit_files APPEND .cpp)
    set_source_files_properties(${unit_files} PROPERTIES UNITY_GROUP ${prefix}${unit_index})
    math(EXPR unit_index "${unit_index} + 1")
  endforeach()
endfunction()

# orvint_run_depends(TARGET dep...): TARGET's program runs the programs or the built games dep...
# (a custom target names its outputs in its ORVINT_OUTPUTS property), so it is linked only once
# they are built. With Ninja only its link waits for them, not its compiles: as a target-level
# dependency, a test program's units would wait for the game to link every layer and the content
# build to run, leaving a core idle in a two-core build. Other generators get the target-level
# dependency.
function(orvint_run_depends target)
  foreach(dep IN LISTS ARGN)
    if(NOT CMAKE_GENERATOR MATCHES "Ninja")
      add_dependencies(${target} ${dep})
      continue()
    endif()
    get_target_property(kind ${dep} TYPE)
    if(kind STREQUAL "UTILITY")
      get_target_property(files ${dep} ORVINT_OUTPUTS)
      if(NOT files)
        message(FATAL_ERROR "orvint_run_depends: the custom target ${dep} names no ORVINT_OUTPUTS")
      endif()
    else()
      set(files $<TARGET_FILE:${dep}>)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
  endforeach()
endfunction()
