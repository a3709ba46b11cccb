# Proves the layering check catches what it is for: plants one include at a time in a scratch copy
# of the sources and expects the check of the planted file to fail (naming file, line and both
# layers) or to pass. The whole folder's check is layering.Sources; one planted file checked
# alone takes a moment where the whole scan took seconds a case under the sanitizer build's load.
#   cmake -DSOURCE_DIR=<src> -DLAYER_TABLE=<table> -DCHECKER=<CheckLayering.cmake>
#         -DSCRATCH_DIR=<folder to overwrite> -P PlantedIncludes.cmake

foreach(var SOURCE_DIR LAYER_TABLE CHECKER SCRATCH_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "planted includes: give -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
file(COPY "${SOURCE_DIR}/" DESTINATION "${SCRATCH_DIR}/src")
set(src "${SCRATCH_DIR}/src")

# file | line planted at its end | expected: PASS, or a regex the failure output must match
# ($LINE stands for the planted line's number).
set(cases
  "platform/core/Dynamic.cpp|#include \"com/quorbel/Engine.h\"|src/platform/core/Dynamic.cpp:$LINE: #include \"com/quorbel/Engine.h\": layer platform includes layer engine"
  "platform/io/Files.h|#include <Universal.h>|src/platform/io/Files.h:$LINE: #include <Universal.h>: layer platform includes layer app"
  "mbs/io/MbsReader.cpp|  #  include \"scripts/boot/QuorbelPreloader.h\"|src/mbs/io/MbsReader.cpp:$LINE: #  include \"scripts/boot/QuorbelPreloader.h\": layer mbs includes area scripts/boot"
  "com/quorbel/Data.cpp|#include \"../../Universal.h\"|src/com/quorbel/Data.cpp:$LINE: #include \"../../Universal.h\": layer engine includes layer app"
  "com/quorbel/Data.cpp|#include \"isometric/map/MapNode.h\"|src/com/quorbel/Data.cpp:$LINE: #include \"isometric/map/MapNode.h\": layer engine includes area isometric/scene"
  "isometric/nav/GenNode.cpp|#include \"isometric/render/SectorRenderer.h\"|src/isometric/nav/GenNode.cpp:$LINE: #include \"isometric/render/SectorRenderer.h\": area isometric/nav includes area isometric/scene, which is above it"
  "isometric/core/IsoErrors.cpp|#include \"isometric/geom/VPoint2D.h\"|src/isometric/core/IsoErrors.cpp:$LINE: #include \"isometric/geom/VPoint2D.h\": area isometric/core includes area isometric/geom, which is above it"
  "isometric/core/IsoLink.h|#include \"../nav/GenNode.h\"|src/isometric/core/IsoLink.h:$LINE: #include \"../nav/GenNode.h\": area isometric/core includes area isometric/nav, which is above it"
  "isometric/core/OrvintIsometric.cpp|#include \"isometric/OrvintEngine.h\"|src/isometric/core/OrvintIsometric.cpp:$LINE: #include \"isometric/OrvintEngine.h\": area isometric/core includes area isometric/facade, which is above it"
  "isometric/map/MapNode.cpp|#include \"isometric/editor/MapEditor.h\"|src/isometric/map/MapNode.cpp:$LINE: #include \"isometric/editor/MapEditor.h\": area isometric/scene includes area isometric/editor, which is above it"
  "isometric/editor/MapEditor.cpp|#include \"isometric/OrvintEngine.h\"|src/isometric/editor/MapEditor.cpp:$LINE: #include \"isometric/OrvintEngine.h\": area isometric/editor includes area isometric/facade, which is above it"
  "isometric/OrvintEngine.cpp|#include \"isometric/editor/MapEditor.h\"|PASS"
  "isometric/geom/PolyDraw.cpp|#include \"isometric/resource/ImageResource.h\"|src/isometric/geom/PolyDraw.cpp:$LINE: #include \"isometric/resource/ImageResource.h\": area isometric/geom includes area isometric/resource, which is above it"
  "scripts/boot/QuorbelPreloader.cpp|#include \"scripts/enginetest/ProbeText.h\"|src/scripts/boot/QuorbelPreloader.cpp:$LINE: #include \"scripts/enginetest/ProbeText.h\": area scripts/boot includes its peer area scripts/enginetest"
  "scripts/enginetest/ProbeText.cpp|#include \"scripts/boot/SplashBox.h\"|src/scripts/enginetest/ProbeText.cpp:$LINE: #include \"scripts/boot/SplashBox.h\": area scripts/enginetest includes its peer area scripts/boot"
  "isometric/nav/GenNode.cpp|#include \"isometric/geom/RectanglePartition.h\"|PASS"
  "isometric/map/MapNode.cpp|#include \"isometric/render/DrawStack.h\"|PASS"
  "isometric/OrvintEngine.cpp|#include \"isometric/nav/GAStar.h\"|PASS"
  "scripts/enginetest/ProbeText.cpp|#include \"isometric/OrvintEngine.h\"|PASS"
  "isometric/stray/Stray.h|#pragma once|src/isometric/stray/Stray.h: is in no layer"
  "platform/input/SwipeRecognizer.cpp|#include \"platform/display/Stage.h\"|PASS"
  "scripts/boot/QuorbelPreloader.cpp|#include \"com/quorbel/Data.h\"|PASS"
  "Universal.cpp|#include \"scripts/boot/QuorbelPreloader.h\"|PASS"
  "platform/core/Dynamic.cpp|// #include \"com/quorbel/Engine.h\"|PASS"
  "platform/core/Dynamic.cpp|#include <string>|PASS"
  "Stray.h|#pragma once|src/Stray.h: is in no layer")

set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rel)
  list(GET parts 1 planted)
  list(GET parts 2 expected)
  set(file "${src}/${rel}")

  set(existed FALSE)
  set(original "")
  if(EXISTS "${file}")
    set(existed TRUE)
    file(READ "${file}" original)
  endif()
  string(REGEX MATCHALL "\n" breaks "${original}")
  list(LENGTH breaks line)
  math(EXPR line "${line} + 1")
  file(WRITE "${file}" "${original}${planted}\n")

  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${src} -DLAYER_TABLE=${LAYER_TABLE} -DFILES=${rel} -P "${CHECKER}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(output "${out}${err}")

  if(existed)
    file(WRITE "${file}" "${original}")
  else()
    file(REMOVE "${file}")
  endif()

  if(expected STREQUAL "PASS")
    if(NOT status EQUAL 0)
      message("FAIL: planting '${planted}' in ${rel} should pass, but the check failed:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(REPLACE "$LINE" "${line}" expected "${expected}")
    string(FIND "${output}" "${expected}" found)
    if(status EQUAL 0 OR found LESS 0)
      message("FAIL: planting '${planted}' in ${rel} should fail with\n  ${expected}\n"
              "but the check exited ${status} with:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
list(LENGTH cases count)
if(failures GREATER 0)
  message(FATAL_ERROR "planted includes: ${failures} of ${count} cases went wrong")
endif()
message("planted includes: ${count} cases as expected")
