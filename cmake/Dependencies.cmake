# Every third-party library comes from Debian packages that scripts/setup installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo pixman-1)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(BOX2D REQUIRED IMPORTED_TARGET box2d>=2.4.1)
find_package(pugixml REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CURL REQUIRED)
# The authoring-tool link's HMAC, random nonce and constant-time compare.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
# The libraries the game needs and the bare SDL stack does not (cairo with its font and X
# extension libraries, pixman, libpng, the XML reader, the Ogg file reader), as the archives their
# development packages install: a program whose ORVINT_STATIC_LIBS property is on takes them into
# itself. Each shared library costs its mapping, its relocations and their page faults at every
# start: these twelve were a tenth of a headless one-frame run. The libraries SDL loads anyway (X11,
# xcb, expat, the Vorbis codec) stay shared. Every other program links the shared ones; so does
# every program when an archive is missing.
set(ORVINT_STATIC_ARCHIVES)
foreach(lib cairo fontconfig freetype brotlidec brotlicommon xcb-shm xcb-render pixman-1 png16 z pugixml vorbisfile)
  string(MAKE_C_IDENTIFIER "ORVINT_ARCHIVE_${lib}" found)
  find_library(${found} NAMES lib${lib}.a)
  mark_as_advanced(${found})
  if(NOT ${found})
    set(ORVINT_STATIC_ARCHIVES)
    break()
  endif()
  list(APPEND ORVINT_STATIC_ARCHIVES ${${found}})
endforeach()
set(ORVINT_MEDIA_LIBS PkgConfig::PNG PkgConfig::CAIRO PkgConfig::VORBIS pugixml::pugixml)
if(ORVINT_STATIC_ARCHIVES)
  set(static_on "$<BOOL:$<TARGET_PROPERTY:ORVINT_STATIC_LIBS>>")
  list(JOIN ORVINT_MEDIA_LIBS "$<SEMICOLON>" shared_form)
  list(JOIN ORVINT_STATIC_ARCHIVES "$<SEMICOLON>" static_form)
  set(ORVINT_MEDIA_LIBS
      "$<$<NOT:${static_on}>:${shared_form}>"
      "$<${static_on}:${static_form}$<SEMICOLON>expat$<SEMICOLON>xcb$<SEMICOLON>Xrender$<SEMICOLON>Xext$<SEMICOLON>X11$<SEMICOLON>vorbisenc$<SEMICOLON>vorbis$<SEMICOLON>ogg$<SEMICOLON>m>")
endif()
find_package(tomlplusplus QUIET)
if(NOT tomlplusplus_FOUND)
  pkg_check_modules(TOMLPP REQUIRED IMPORTED_TARGET tomlplusplus)
  add_library(tomlplusplus::tomlplusplus ALIAS PkgConfig::TOMLPP)
endif()
if(ORVINT_TESTS)
  find_package(GTest REQUIRED)
endif()
# The test run also runs a few benchmarks briefly (bench/CMakeLists.txt).
if(ORVINT_BENCH OR ORVINT_TESTS)
  find_package(benchmark REQUIRED)
endif()
